#pragma once

// INetworkFindServiceManager: announces network services on the local
// network and finds those of others (in the manner of DNS service
// discovery). The system does not implement it: a component provides it and
// registers a create function under the interface's class ID, which answers
// the process-wide manager. Without one, services are not announced and
// peers must be named to their users.
//
// INetworkServiceListener hears of the services of a type that appear and
// vanish while it browses, on the finder's thread.

#include "base/funknown.h"

class NNetworkServiceDescription;

class INetworkServiceListener
{
public:
    virtual void serviceAdded(const NNetworkServiceDescription& service) = 0;
    virtual void serviceRemoved(const NNetworkServiceDescription& service) = 0;

protected:
    ~INetworkServiceListener() = default;
};

class INetworkFindServiceManager : public FUnknown
{
public:
    virtual std::int32_t registerService(const NNetworkServiceDescription& service) = 0;
    virtual std::int32_t unregisterService(const NNetworkServiceDescription& service) = 0;
    virtual std::int32_t browse(INetworkServiceListener* listener, const char* type, const char* protocol) = 0;
    virtual std::int32_t stopBrowse(INetworkServiceListener* listener, const char* type, const char* protocol) = 0;

    // Also the class ID under which the manager is made.
    static constexpr FUID iid{0x1FCF7D41, 0x443C4127, 0x820B0B38, 0x9B712F39};

    // The process-wide manager (a reference for the caller), or null when no
    // component provides one.
    static INetworkFindServiceManager* obtain();
};
