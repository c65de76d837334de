#include "network/inetworkfindservicemanager.h"

#include "base/classfactory.h"

INetworkFindServiceManager* INetworkFindServiceManager::obtain()
{
    ClassFactory* factory = ClassFactory::instance();
    FUnknown* created = factory ? factory->createByClassID(iid) : nullptr;
    if (!created)
        return nullptr;
    void* manager = nullptr;
    const bool answered = created->queryInterface(iid, &manager) == 0 && manager;
    created->release();
    return answered ? static_cast<INetworkFindServiceManager*>(manager) : nullptr;
}
