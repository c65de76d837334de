#pragma once

// INetworkFindServiceManager: announces network services on the local
// network and finds those of others (in the manner of DNS service
// discovery). The system does not implement it: the first component of the
// category "Network Find Service" provides it. Made by the interface's class
// ID, the system answers the process-wide manager: the first time it is
// asked it makes that component and keeps the manager the component answers
// until the program ends (the exit procedure "INetworkFindServiceManager"
// terminates and releases it). A component without the interface is kept,
// initialised with the host context, and asked again on the next request.
// Without a manager, services are not announced and peers must be named to
// their users.
//
// Services travel as their descriptions' interface
// (inetworkservicedescription.h). INetworkServiceListener hears of the
// services of a type that appear and vanish while it browses, on the
// finder's thread.
//
// Threads: obtaining and releasing the process-wide manager lock themselves.

#include "base/funknown.h"

class INetworkServiceDescription;

class INetworkServiceListener
{
public:
    virtual void serviceAdded(INetworkServiceDescription* service) = 0;
    virtual void serviceRemoved(INetworkServiceDescription* service) = 0;

protected:
    ~INetworkServiceListener() = default;
};

class INetworkFindServiceManager : public FUnknown
{
public:
    virtual std::int32_t registerService(INetworkServiceDescription* service) = 0;
    virtual std::int32_t unregisterService(INetworkServiceDescription* service) = 0;
    virtual std::int32_t browse(INetworkServiceListener* listener, const char* type, const char* protocol) = 0;
    virtual std::int32_t stopBrowse(INetworkServiceListener* listener, const char* type, const char* protocol) = 0;

    // Also the class ID under which the manager is made.
    static constexpr FUID iid{0x1FCF7D41, 0x443C4127, 0x820B0B38, 0x9B712F39};
    // The category of the components that provide it.
    static constexpr const char* kCategory = "Network Find Service";

    // The process-wide manager (a reference for the caller), made through the
    // class registry; null when no component provides one.
    static INetworkFindServiceManager* obtain();
    // What the exit procedure does: terminates and releases the kept manager
    // and releases a kept component, so the next request starts afresh.
    static void releaseProcessWide();
};
