#pragma once

// FServiceManager: starts the components of its service categories (the
// category "Service" from the start, with the host context) that the user
// keeps active, keeps the started ones running and stops them on request.
// A component that does not offer IComponentBase, or whose initialize
// fails, is not kept and is marked inactive. Stopping asks the service to
// terminate; one that refuses keeps running.
//
// createComponentListView shows the components of the service categories in
// a grid (componentlistdef.h) where the user switches them on and off and
// opens their web and mail addresses.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "base/fuid.h"

#include <cstdint>
#include <vector>

class FComponentDescription;
class FUnknown;
class IComponentBase;
class UMatrixView;
struct Rect;

// A category whose components are services, with the context they start in.
class FServiceCategory : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FServiceCategory, CmObject)

    FServiceCategory(const char* name = "", FUnknown* context = nullptr) : name(name ? name : ""), context(context)
    {
    }
    FServiceCategory(const FServiceCategory& other) = default;
    CmObject* clone() const override { return new FServiceCategory(*this); }

    FString name;
    // Not counted: the host's objects outlive the manager.
    FUnknown* context = nullptr;
};

class FServiceManager : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FServiceManager, CmObject)

    FServiceManager();
    FServiceManager(const FServiceManager&) = delete;
    FServiceManager& operator=(const FServiceManager&) = delete;
    // Stops every running service.
    ~FServiceManager() override;
    CmObject* clone() const override { return nullptr; }

    static FServiceManager* instance();
    // Ends the instance (exit; tests).
    static void releaseInstance();

    // A known name with a context takes the new context; a new name is
    // appended with the context, or the host context when null.
    void addCategory(const char* name, FUnknown* context);
    // The number started; those that fail are marked inactive.
    std::int32_t startServices();
    bool startService(FComponentDescription* description, FUnknown* context);
    // False when it runs already or the registry does not know it.
    bool startServiceByClassID(const FUID& classID);
    // False when none of that ID runs or it refuses to terminate.
    bool stopService(const FUID& classID);
    void stopAll();
    bool isRunning(const FUID& classID) const;
    std::int32_t countRunning() const { return static_cast<std::int32_t>(running.size()); }
    // The components of every service category, category by category.
    void collectComponents(std::vector<FComponentDescription*>& list) const;
    void writeAllAvailability();
    // Null when the service categories hold no component.
    UMatrixView* createComponentListView(const Rect& frame);

private:
    struct Entry
    {
        IComponentBase* service; // one reference
        FUnknown* instance;      // one reference
        FUID classID;
    };
    static void end(Entry& entry);

    std::vector<FServiceCategory*> categories;
    std::vector<Entry> running;
};
