#pragma once

// NNetworkServiceDescription: a network service as programs announce and
// find them on the local network (in the manner of DNS service discovery): a
// name, a service type, a transport protocol ("tcp" or "udp"), a domain
// ("local." unless set), the host and port where it listens, and text
// properties. Two descriptions are the same service when name, type,
// protocol and domain are equal (letter case counts); host, port and
// properties do not take part.
//
// Threads: one thread changes a description; copies travel between threads.

#include "base/cmobject.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class NNetworkServiceDescription : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(NNetworkServiceDescription, CmObject)

    // The class ID under which descriptions are made too.
    static constexpr FUID kClassID{0x9AF64F08, 0xB17146CF, 0xA1E465D6, 0xF8821DAF};

    NNetworkServiceDescription() = default;
    NNetworkServiceDescription(const std::string& name, const std::string& type, const std::string& protocol,
                               const std::string& domain = "local.");
    NNetworkServiceDescription(const NNetworkServiceDescription& other) = default;
    CmObject* clone() const override { return new NNetworkServiceDescription(*this); }

    bool isEqual(const CmObject* other) const override;
    bool isSame(const NNetworkServiceDescription& other) const;

    std::string name;
    std::string type;
    std::string protocol;
    std::string domain = "local.";
    std::string host;
    std::uint16_t port = 0;

    // Adds the pair: 0, or 1 (nothing changed) when the name exists.
    std::int32_t setProperty(const std::string& propertyName, const std::string& value);
    // 0, or 1 when there is no such property.
    std::int32_t removeProperty(const std::string& propertyName);
    std::int32_t getPropertyCount() const { return static_cast<std::int32_t>(properties.size()); }
    // Null when there is none.
    const std::string* getProperty(const std::string& propertyName) const;

private:
    std::vector<std::pair<std::string, std::string>> properties;
};
