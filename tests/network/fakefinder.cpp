/*
 * Answers find-service calls from memory and hands out one shared finder as a component. Browsing
 * reports the peer before the call returns, so a listener must be ready for it by then. The
 * component installs itself as the registry for as long as it lives.
 */
#include "fakefinder.h"

#include <cstring>

std::int32_t FakeFinder::queryInterface(const FUID& iid, void** obj)
{
    if (iid == INetworkFindServiceManager::iid)
    {
        addRef();
        *obj = static_cast<INetworkFindServiceManager*>(this);
        return 0;
    }
    return FObject::queryInterface(iid, obj);
}

std::int32_t FakeFinder::registerService(INetworkServiceDescription* service)
{
    // Stores a description built from the service, not the caller's pointer.
    registered.emplace_back(*service);
    return 0;
}

std::int32_t FakeFinder::unregisterService(INetworkServiceDescription*)
{
    ++unregistered;
    return 0;
}

std::int32_t FakeFinder::browse(INetworkServiceListener* listener, const char* type, const char*)
{
    // The listener is kept without adding a reference, so it must live until stopBrowse.
    browsing = listener;
    browsedType = type ? type : "";
    if (!peer.name.empty())
        listener->serviceAdded(&peer);
    return 0;
}

std::int32_t FakeFinder::stopBrowse(INetworkServiceListener* listener, const char*, const char*)
{
    if (browsing == listener)
        browsing = nullptr;
    return 0;
}

FinderComponent::FinderComponent() : finder(new FakeFinder)
{
    ComponentCategories::set(this);
}

FinderComponent::~FinderComponent()
{
    // The process-wide manager goes first, while the registry and the component's own reference to
    // the finder still exist.
    INetworkFindServiceManager::releaseProcessWide();
    ComponentCategories::set(nullptr);
    finder->release();
}

std::int32_t FinderComponent::countCategory(const char* category)
{
    return std::strcmp(category, INetworkFindServiceManager::kCategory) == 0 ? 1 : 0;
}

FUnknown* FinderComponent::createByIndex(const char* category, std::int32_t index)
{
    if (std::strcmp(category, INetworkFindServiceManager::kCategory) != 0 || index != 0)
        return nullptr;
    ++made;
    // This reference belongs to the caller.
    finder->addRef();
    return static_cast<FObject*>(finder);
}
