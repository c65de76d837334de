#pragma once

// FakeFinder: a find-service manager of the tests' own, made by the
// manager's class ID while a test switches it on (activeFinder): it keeps
// what is registered and reports its one peer service to whoever browses.

#include "base/fobject.h"
#include "network/inetworkfindservicemanager.h"
#include "network/nnetworkservicedescription.h"

#include <string>
#include <vector>

class FakeFinder : public FObject, public INetworkFindServiceManager
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }
    std::int32_t registerService(const NNetworkServiceDescription& service) override;
    std::int32_t unregisterService(const NNetworkServiceDescription& service) override;
    std::int32_t browse(INetworkServiceListener* listener, const char* type, const char* protocol) override;
    std::int32_t stopBrowse(INetworkServiceListener* listener, const char* type, const char* protocol) override;

    std::vector<NNetworkServiceDescription> registered;
    int unregistered = 0;
    INetworkServiceListener* browsing = nullptr;
    std::string browsedType;
    // Reported to a browser when its name is not empty.
    NNetworkServiceDescription peer;
};

// The finder the class ID makes now; null: none (as without a component).
extern FakeFinder* activeFinder;
