/*
 * Starts components as services and keeps the running ones in a list, in the order of their start.
 * startServices and startServiceByClassID both take a description from the component registry and
 * the context from its category, then go through startService, the one place that adds to the
 * list. Each entry holds two references, which stopService or end gives back. The shared manager
 * is made by instance on demand and dropped by releaseInstance.
 */
#include "components/fservicemanager.h"

#include "base/icomponentbase.h"
#include "base/onetimeprocedure.h"
#include "components/componentlistdef.h"
#include "components/fcomponentdescription.h"
#include "components/fcomponentregistry.h"
#include "components/hostcontext.h"
#include "ui/shell/uapplication.h"

#include <algorithm>
#include <string>

MetaClass FServiceCategory::metaClassRecord("FServiceCategory", createObject<FServiceCategory>, nullptr,
                                            &CmObject::metaClassRecord);
MetaClass FServiceManager::metaClassRecord("FServiceManager", nullptr, nullptr, &CmObject::metaClassRecord);

namespace
{
FServiceManager* theManager = nullptr;

bool endServices()
{
    FServiceManager::releaseInstance();
    return true;
}
OneTimeProcedure endServicesProcedure(false, endServices, "FServiceManager", 50);
} // namespace

FServiceManager::FServiceManager()
{
    categories.push_back(new FServiceCategory("Service", &HostContext::instance()));
}

FServiceManager::~FServiceManager()
{
    // Services go first, while the categories are still there for a service that asks the manager
    // something as it terminates.
    stopAll();
    for (FServiceCategory* category : categories)
        category->release();
    if (theManager == this)
        theManager = nullptr;
}

FServiceManager* FServiceManager::instance()
{
    if (!theManager)
        theManager = new FServiceManager;
    return theManager;
}

void FServiceManager::releaseInstance()
{
    if (FServiceManager* manager = theManager)
    {
        // Cleared before the release, so code reached from the teardown cannot get the dying
        // manager, and a second call finds nothing to do.
        theManager = nullptr;
        manager->release();
    }
}

void FServiceManager::addCategory(const char* name, FUnknown* context)
{
    if (!name)
        return;
    for (FServiceCategory* category : categories)
        if (category->name.equals8(name))
        {
            if (context)
                category->context = context;
            return;
        }
    categories.push_back(new FServiceCategory(name, context ? context : &HostContext::instance()));
}

std::int32_t FServiceManager::startServices()
{
    FComponentRegistry* registry = FComponentRegistry::instance();
    std::int32_t started = 0;
    for (FServiceCategory* category : categories)
    {
        const std::string name = category->name.text8();
        // The count is asked again each round, so a registry that changes while a service starts
        // is not read past its end.
        for (std::int32_t i = 0; i < registry->countCategory(name.c_str()); ++i)
        {
            FComponentDescription* description = registry->findByIndex(name.c_str(), i);
            if (!description || !description->isActive())
                continue;
            if (startService(description, category->context))
                ++started;
            else
                description->setActive(false);
        }
    }
    return started;
}

bool FServiceManager::startService(FComponentDescription* description, FUnknown* context)
{
    if (!description)
        return false;
    FUnknown* object = description->createInstance(nullptr);
    if (!object)
        return false;
    void* found = nullptr;
    // This gives a second reference, on the interface, beside the one createInstance gave on the
    // object. Both are kept on success and both given back on failure.
    if (object->queryInterface(IComponentBase::iid, &found) != 0 || !found)
    {
        object->release();
        return false;
    }
    auto* service = static_cast<IComponentBase*>(found);
    // Shown before initialize, so a slow start is seen under the component's name. Without an
    // application the service starts all the same.
    if (UApplication* application = UApplication::get())
        application->setStartupStatus(description->getName().c_str());
    if (service->initialize(context) == 0)
    {
        running.push_back({service, object, description->getClassID()});
        return true;
    }
    // A service whose initialize failed is still told to terminate, so it can undo what it had
    // begun, before both references go.
    service->terminate();
    service->release();
    object->release();
    return false;
}

bool FServiceManager::isRunning(const FUID& classID) const
{
    return std::any_of(running.begin(), running.end(),
                       [&classID](const Entry& entry) { return entry.classID == classID; });
}

// A failure here leaves the description's active state alone, unlike in startServices. A known
// component outside the service categories gives false, as there is no category context to start
// it in.
bool FServiceManager::startServiceByClassID(const FUID& classID)
{
    if (isRunning(classID))
        return false;
    FComponentDescription* description = FComponentRegistry::instance()->findByClassID(classID);
    if (!description)
        return false;
    for (FServiceCategory* category : categories)
        if (category->name.equals8(description->getCategory()))
            return startService(description, category->context);
    return false;
}

void FServiceManager::end(Entry& entry)
{
    // The answer is ignored: unlike in stopService, a service cannot refuse here.
    entry.service->terminate();
    entry.service->release();
    entry.instance->release();
}

bool FServiceManager::stopService(const FUID& classID)
{
    auto found = std::find_if(running.begin(), running.end(),
                              [&classID](const Entry& entry) { return entry.classID == classID; });
    if (found == running.end())
        return false;
    // Asked while the entry is still listed, so a refusal leaves the list untouched.
    if (found->service->terminate() != 0)
        return false;
    // Copied first, because erase makes the iterator invalid and the two references must still be
    // released.
    Entry entry = *found;
    running.erase(found);
    entry.service->release();
    entry.instance->release();
    return true;
}

void FServiceManager::stopAll()
{
    // Last started, first stopped: a later service may use an earlier one.
    while (!running.empty())
    {
        Entry entry = running.back();
        running.pop_back();
        end(entry);
    }
}

void FServiceManager::collectComponents(std::vector<FComponentDescription*>& list) const
{
    FComponentRegistry* registry = FComponentRegistry::instance();
    for (FServiceCategory* category : categories)
    {
        const std::string name = category->name.text8();
        for (std::int32_t i = 0; i < registry->countCategory(name.c_str()); ++i)
            if (FComponentDescription* description = registry->findByIndex(name.c_str(), i))
                list.push_back(description);
    }
}

void FServiceManager::writeAllAvailability()
{
    FComponentRegistry* registry = FComponentRegistry::instance();
    for (FServiceCategory* category : categories)
        registry->writeAvailability(category->name.text8());
}

UMatrixView* FServiceManager::createComponentListView(const Rect& frame)
{
    // Gathered only to see whether there is anything to show; the view is given the manager
    // itself.
    std::vector<FComponentDescription*> components;
    collectComponents(components);
    if (components.empty())
        return nullptr;
    return ComponentListDef::createView(frame, *this);
}
