#pragma once

// FakeFinder: a find-service manager of the tests' own. FinderComponent
// makes it the first component of the category "Network Find Service" while
// it lives (it stands in for the component registry); on going it lets the
// system forget its process-wide manager. The finder keeps what is
// registered and reports its one peer service to whoever browses.

#include "base/componentcategories.h"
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
    std::int32_t registerService(INetworkServiceDescription* service) override;
    std::int32_t unregisterService(INetworkServiceDescription* service) override;
    std::int32_t browse(INetworkServiceListener* listener, const char* type, const char* protocol) override;
    std::int32_t stopBrowse(INetworkServiceListener* listener, const char* type, const char* protocol) override;

    std::vector<NNetworkServiceDescription> registered;
    int unregistered = 0;
    INetworkServiceListener* browsing = nullptr;
    std::string browsedType;
    // Reported to a browser when its name is not empty.
    NNetworkServiceDescription peer;
};

class FinderComponent : public ComponentCategories
{
public:
    FinderComponent();
    FinderComponent(const FinderComponent&) = delete;
    FinderComponent& operator=(const FinderComponent&) = delete;
    ~FinderComponent();

    std::int32_t countCategory(const char* category) override;
    FUnknown* createByIndex(const char* category, std::int32_t index) override;
    FUnknown* createInCategory(FUnknown*, FUnknown*, const char*, std::int32_t) override { return nullptr; }
    FUnknown* createByName(const char*, const char*) override { return nullptr; }
    FUnknown* getHostContext() override { return nullptr; }

    FakeFinder* finder;
    // How often the category's component was made.
    int made = 0;
};
