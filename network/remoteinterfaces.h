#pragma once

// The remote interfaces: IRemoteFactory, IRefCount, IRemoteSystemInfo,
// ITestMe and IStreamClient. For each, the StubFactory knows a proxy (the
// calling side: every method becomes a DispatchMessage sent through the
// proxy's ObjectStub) and there is a dispatcher (the serving side: it checks
// a received message's arguments and calls the real method). Dispatch IDs
// and reply flags are fixed per method; a dispatch ID the interface does not
// have answers E_NOTIMPL, arguments of the wrong count or class E_INVALIDARG.
//
// A proxy whose call fails answers null, 0 or nothing; the caller cannot
// tell the cause apart.

#include "base/funknown.h"

#include <cstdint>

class CmContainer;
class CmUID;
class Collection;
class ConnectionDescription;
class DispatchMessage;
class SystemInfo;

class IRemoteFactory : public FUnknown
{
public:
    // A new list (a reference for the caller) of the class IDs the node
    // creates, or null.
    virtual CmContainer* getClassIDs() = 0;
    // A new object of the class (a reference for the caller) or null.
    virtual FUnknown* createObject(const CmUID& classID) = 0;
    virtual void releaseObject(FUnknown* object) = 0;

    static constexpr FUID iid{0xFA36374D, 0x30D84D04, 0x8E455B89, 0x2F1D3905};
};

class IRefCount : public FUnknown
{
public:
    virtual void addRemoteReference() = 0;
    virtual void releaseRemoteReference() = 0;

    static constexpr FUID iid{0x5F864ED9, 0x6AB345E3, 0xB2000AF6, 0x3C49B455};
};

class IRemoteSystemInfo : public FUnknown
{
public:
    // A new SystemInfo (a reference for the caller) or null.
    virtual SystemInfo* getSystemInfo() = 0;

    static constexpr FUID iid{0xE2E9C1A3, 0xC4324090, 0xA488DC28, 0x08B18631};
};

class ITestMe : public FUnknown
{
public:
    virtual void testObject(FUnknown* object) = 0;
    // A new collection (a reference for the caller) or null.
    virtual Collection* testCollection(Collection* collection) = 0;

    static constexpr FUID iid{0xF04B93F0, 0x43F845F9, 0xA8E320B3, 0x7266E8D6};
};

class IStreamClient : public FUnknown
{
public:
    virtual std::int32_t connectStreams(ConnectionDescription* description) = 0;
    virtual std::int32_t disconnectStreams() = 0;

    static constexpr FUID iid{0xD6126088, 0xAD52422D, 0x86487B30, 0xE7BCDBE9};
};

// The dispatchers: run the message's method on the implementation; 0 when
// handled.
std::int32_t dispatchRemoteFactory(IRemoteFactory& target, DispatchMessage& message);
std::int32_t dispatchRefCount(IRefCount& target, DispatchMessage& message);
std::int32_t dispatchRemoteSystemInfo(IRemoteSystemInfo& target, DispatchMessage& message);
std::int32_t dispatchTestMe(ITestMe& target, DispatchMessage& message);
std::int32_t dispatchStreamClient(IStreamClient& target, DispatchMessage& message);

// Enters the five interfaces in the StubFactory (in the order above); the
// start-up procedures do it, and so does a StubFactory made anew after
// shutdownRemoteObjects (registerRemoteInterfaces is idempotent).
void registerRemoteInterfaces();
