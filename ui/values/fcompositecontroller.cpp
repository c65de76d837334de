/*
 * Presents a list of named controllers as one controller. Messages and capability questions go
 * through the entries in list order, so an earlier entry can answer before a later one is asked.
 * Each entry holds a counted reference to its controller, and the composite owns the entries,
 * which ties those references to the list.
 */
#include "ui/values/fcompositecontroller.h"

#include <cstring>

MetaClass FControllerEntry::metaClassRecord("FControllerEntry", createObject<FControllerEntry>, nullptr,
                                            &CmObject::metaClassRecord);

FControllerEntry::FControllerEntry(const char* name, IController* controller)
    : name(name ? name : ""), controller(controller)
{
    if (controller)
        controller->addRef();
}

FControllerEntry::FControllerEntry(const FControllerEntry& other)
    : CmObject(other), name(other.name), controller(other.controller)
{
    // The copy shares the controller, so it needs a reference of its own for its destructor to
    // release.
    if (controller)
        controller->addRef();
}

FControllerEntry::~FControllerEntry()
{
    if (controller)
        controller->release();
}

FCompositeController::FCompositeController()
{
    entries.setOwnership(CmContainer::kOwning);
}

std::int32_t FCompositeController::handleMessage(FMessage* message)
{
    // A controller that sends a message back to this composite during the walk would otherwise
    // start the walk again without end.
    if (busy)
        return 0;
    busy = true;
    bool deferred = false;
    // The count is read on each round, so a controller appended during the walk is asked as well.
    for (std::int32_t i = 0; i < entries.count(); ++i)
    {
        IController* controller = getControllerAt(i);
        const std::int32_t answer = controller ? controller->handleMessage(message) : 0;
        if (answer == 1)
        {
            busy = false;
            return 1;
        }
        if (answer == 2)
            deferred = true;
    }
    busy = false;
    return deferred ? 2 : 0;
}

bool FCompositeController::supports(const char* name)
{
    for (std::int32_t i = 0; i < entries.count(); ++i)
    {
        IController* controller = getControllerAt(i);
        if (controller && controller->supports(name))
            return true;
    }
    return false;
}

IController* FCompositeController::getSubController(const char* name)
{
    if (!name || !*name)
        return nullptr;
    if (pathNames && std::strchr(name, '.'))
    {
        IController* current = this;
        const char* part = name;
        while (current && part)
        {
            const char* dot = std::strchr(part, '.');
            // For "a.b" the first length is 1, giving "a", which is looked up here; "b" is then
            // asked of the controller found. The last part passes -1 for the length. An empty
            // part, as in "a..b", ends the walk with null, and the whole name is tried as an entry
            // below.
            const String partName(part, dot ? static_cast<std::int32_t>(dot - part) : -1);
            current = partName.isEmpty() ? nullptr : current->getSubController(partName.text8());
            part = dot ? dot + 1 : nullptr;
        }
        if (current)
            return current;
    }
    for (std::int32_t i = 0; i < entries.count(); ++i)
    {
        auto* entry = static_cast<FControllerEntry*>(entries.at(i));
        if (entry->getName().equals8(name))
            return entry->getController();
    }
    return nullptr;
}

IController* FCompositeController::addController(const char* name, IController* controller)
{
    // The entry adds its own reference; the one the caller holds stays with the caller.
    entries.append(new FControllerEntry(name, controller));
    return controller;
}

void FCompositeController::removeController(IController* controller)
{
    for (std::int32_t i = 0; i < entries.count(); ++i)
        if (static_cast<FControllerEntry*>(entries.at(i))->getController() == controller)
        {
            // Only the first entry goes when a controller was added twice.
            entries.removeAt(i);
            return;
        }
}

IController* FCompositeController::getControllerAt(std::int32_t index) const
{
    auto* entry = index < 0 ? nullptr : static_cast<FControllerEntry*>(entries.at(index));
    return entry ? entry->getController() : nullptr;
}

const char* FCompositeController::getControllerNameAt(std::int32_t index) const
{
    auto* entry = index < 0 ? nullptr : static_cast<FControllerEntry*>(entries.at(index));
    return entry ? const_cast<FString&>(entry->getName()).text8() : nullptr;
}
