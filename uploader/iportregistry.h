#pragma once

// The port registry as components see it (pportregistry.h), and the
// notification through which its clients hear of every change.

#include "base/funknown.h"

#include <cstdint>

class IPort;
class IStringResult;

class IPortRegistryNotification
{
public:
    // port: the port concerned, or null. code: 100 registered or
    // unregistered, 101 user name, 102 visibility, 103 connections.
    virtual void portChanged(IPort* port, std::int32_t code) = 0;

protected:
    ~IPortRegistryNotification() = default;
};

class IPortRegistry : public FUnknown
{
public:
    virtual std::int32_t countPorts() = 0;
    // Null outside the list; no reference for the caller.
    virtual IPort* getPort(std::int32_t index) = 0;
    virtual IPort* findPort(const char* id) = 0;
    // E_INVALIDARG when the object is no port; otherwise the port drops its
    // connections and leaves the registry: 0 when it was registered, 1 when
    // it was not.
    virtual std::int32_t unregisterPort(FUnknown* port) = 0;
    // E_INVALIDARG without a result; otherwise 0 and the ID text (empty when
    // a name is empty).
    virtual std::int32_t makePortID(IStringResult* result, const char* deviceName, const char* portName,
                                    bool source) = 0;

    static constexpr FUID iid{0x1F3053C4, 0xD6B54559, 0xA92DF18A, 0x4B3F2F92};
};

class IPortRegistry2 : public IPortRegistry
{
public:
    // Clients are not counted; a client removes itself before it goes.
    virtual void addClient(IPortRegistryNotification* client) = 0;
    virtual void removeClient(IPortRegistryNotification* client) = 0;

    static constexpr FUID iid{0xB6C29A8E, 0x5476493E, 0xA8E99F1C, 0xB51AB756};
};
