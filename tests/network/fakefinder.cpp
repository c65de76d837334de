#include "fakefinder.h"

#include "base/metaclass.h"

FakeFinder* activeFinder = nullptr;

namespace
{

FUnknown* makeFinder()
{
    if (!activeFinder)
        return nullptr;
    activeFinder->addRef();
    return static_cast<FObject*>(activeFinder);
}

MetaClass fakeFinderRecord("TestFindServiceManager", makeFinder, &INetworkFindServiceManager::iid);

} // namespace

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

std::int32_t FakeFinder::registerService(const NNetworkServiceDescription& service)
{
    registered.push_back(service);
    return 0;
}

std::int32_t FakeFinder::unregisterService(const NNetworkServiceDescription&)
{
    ++unregistered;
    return 0;
}

std::int32_t FakeFinder::browse(INetworkServiceListener* listener, const char* type, const char*)
{
    browsing = listener;
    browsedType = type ? type : "";
    if (!peer.name.empty())
        listener->serviceAdded(peer);
    return 0;
}

std::int32_t FakeFinder::stopBrowse(INetworkServiceListener* listener, const char*, const char*)
{
    if (browsing == listener)
        browsing = nullptr;
    return 0;
}
