#pragma once

// NNetworkServiceDescription: a network service as programs announce and
// find them on the local network (in the manner of DNS service discovery): a
// name, a service type, a transport protocol ("tcp" or "udp"), a domain
// ("local." unless set), the host and port where it listens, and text
// properties. Two descriptions are the same service when name, type,
// protocol and domain are equal (letter case counts); host, port and
// properties do not take part.
//
// The class is registered under its name, and under the class ID of its
// interface (inetworkservicedescription.h), made by which it is handed out as
// that interface: components of other origins see descriptions that way.
//
// Threads: one thread changes a description; copies travel between threads.

#include "base/cmobject.h"
#include "network/inetworkservicedescription.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class NNetworkServiceDescription : public CmObject, public INetworkServiceDescription
{
public:
    DECLARE_CMOBJECT_CLASS(NNetworkServiceDescription, CmObject)

    static constexpr const FUID& kClassID = INetworkServiceDescription::iid;

    NNetworkServiceDescription() = default;
    NNetworkServiceDescription(const std::string& name, const std::string& type, const std::string& protocol,
                               const std::string& domain = "local.");
    NNetworkServiceDescription(const NNetworkServiceDescription& other) = default;
    NNetworkServiceDescription& operator=(const NNetworkServiceDescription& other) = default;
    // Every field of the other, properties included.
    explicit NNetworkServiceDescription(const INetworkServiceDescription& other);
    CmObject* clone() const override { return new NNetworkServiceDescription(*this); }

    // The interface for its ID; other IDs as CmObject answers them.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    bool isEqual(const CmObject* other) const override;

    std::int32_t setName(const char* text) override { return setText(name, text); }
    const char* getName() const override { return name.c_str(); }
    std::int32_t setType(const char* text) override { return setText(type, text); }
    const char* getType() const override { return type.c_str(); }
    std::int32_t setProtocol(const char* text) override { return setText(protocol, text); }
    const char* getProtocol() const override { return protocol.c_str(); }
    std::int32_t setDomain(const char* text) override { return setText(domain, text); }
    const char* getDomain() const override { return domain.c_str(); }
    std::int32_t setHost(const char* text) override { return setText(host, text); }
    const char* getHost() const override { return host.c_str(); }
    std::int32_t setPort(std::uint16_t value) override
    {
        port = value;
        return 0;
    }
    std::uint16_t getPort() const override { return port; }
    std::int32_t setProperty(const char* propertyName, const char* value) override;
    std::int32_t removeProperty(const char* propertyName) override;
    std::int32_t getPropertyCount() const override { return static_cast<std::int32_t>(properties.size()); }
    const char* getPropertyName(std::int32_t index) const override;
    const char* getProperty(const char* propertyName) const override;
    const char* getPropertyValue(std::int32_t index) const override;
    bool isSame(const INetworkServiceDescription* other) const override;
    std::int32_t assign(const INetworkServiceDescription* other) override;

    // The fields, for the system's own use; the interface sets them too.
    std::string name;
    std::string type;
    std::string protocol;
    std::string domain = "local.";
    std::string host;
    std::uint16_t port = 0;

private:
    static std::int32_t setText(std::string& field, const char* text)
    {
        field = text ? text : "";
        return 0;
    }

    std::vector<std::pair<std::string, std::string>> properties;
};
