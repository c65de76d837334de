#pragma once

// INetworkServiceDescription: a network service description as components
// that announce and find services (INetworkFindServiceManager) see it. The
// system's description (NNetworkServiceDescription) answers it, and a
// description made by the class ID below is handed out as this interface.
//
// Texts are 8-bit; a null text sets the empty one. Setters answer 0. Texts
// answered stay valid until the description changes.
//
// Threads: the description's (one thread changes it).

#include "base/funknown.h"

#include <cstdint>

class INetworkServiceDescription : public FUnknown
{
public:
    virtual std::int32_t setName(const char* name) = 0;
    virtual const char* getName() const = 0;
    virtual std::int32_t setType(const char* type) = 0;
    virtual const char* getType() const = 0;
    virtual std::int32_t setProtocol(const char* protocol) = 0;
    virtual const char* getProtocol() const = 0;
    virtual std::int32_t setDomain(const char* domain) = 0;
    virtual const char* getDomain() const = 0;
    virtual std::int32_t setHost(const char* host) = 0;
    virtual const char* getHost() const = 0;
    virtual std::int32_t setPort(std::uint16_t port) = 0;
    virtual std::uint16_t getPort() const = 0;
    // Adds the pair: 0, or 1 (nothing changes) when a property of the name
    // exists (names compare with letter case).
    virtual std::int32_t setProperty(const char* name, const char* value) = 0;
    // Removes the first property of the name: 0, or 1 when there is none.
    virtual std::int32_t removeProperty(const char* name) = 0;
    virtual std::int32_t getPropertyCount() const = 0;
    // Null outside the range.
    virtual const char* getPropertyName(std::int32_t index) const = 0;
    // The value of the first property of the name; null when there is none.
    virtual const char* getProperty(const char* name) const = 0;
    // Null outside the range.
    virtual const char* getPropertyValue(std::int32_t index) const = 0;
    // The same service: name, type, protocol and domain equal (letter case
    // counts); false for null.
    virtual bool isSame(const INetworkServiceDescription* other) const = 0;
    // Takes name, type, protocol, domain, host and port of the other (not
    // its properties); 0, or 1 for null.
    virtual std::int32_t assign(const INetworkServiceDescription* other) = 0;

    // Also the class ID under which descriptions are made.
    static constexpr FUID iid{0x9AF64F08, 0xB17146CF, 0xA1E465D6, 0xF8821DAF};
};
