/*
 * Connects holders to presets through one shared registry. Setting a preset on a pointer takes a
 * counted reference and enters the pointer in the registry; setting null undoes both, so the
 * registry holds only pointers with a preset. The registry is a dependent of each preset once,
 * however many pointers share it, and a change arriving in updateFrom goes out through tellClients
 * to the clients. Replacing a preset moves its pointers together and tells their clients last.
 */
#include "editing/commands/fpresetpointer.h"

#include "base/fobjectarchive.h"
#include "base/updatehandler.h"
#include "editing/commands/fmultipreset.h"
#include "files/fattributes.h"

#include <algorithm>
#include <memory>

MetaClass FPresetPointer::metaClassRecord("FPresetPointer", createObject<FPresetPointer>, nullptr,
                                          &CmObject::metaClassRecord);
MetaClass FPresetPointerList::metaClassRecord("FPresetPointerList", createObject<FPresetPointerList>, nullptr,
                                              &CmLinkedList::metaClassRecord);

FPresetPointer::FPresetPointer(CmObject* newPreset, CmObject* newClient) : client(newClient)
{
    setPreset(newPreset);
}

FPresetPointer::FPresetPointer(const FPresetPointer& other) : CmObject(other), client(other.client)
{
    setPreset(other.preset);
}

FPresetPointer::~FPresetPointer()
{
    // The registry does not count its pointers, so a pointer has to leave it before its memory
    // goes.
    setPreset(nullptr);
}

void FPresetPointer::setPreset(CmObject* newPreset)
{
    // Also covers null to null: a pointer built without a preset never touches the registry.
    if (newPreset == preset)
        return;
    FPresetPointerList& registry = FPresetPointerList::instance();
    if (!preset)
    {
        preset = newPreset;
        preset->addRef();
        registry.addPointer(this);
        return;
    }
    if (!newPreset)
    {
        registry.removePointer(this);
        preset->release();
        preset = nullptr;
        return;
    }
    // Detaching reads the pointer's current preset, so it comes before the switch and attaching
    // after it. The pointer keeps its place in the registry throughout.
    registry.detach(this);
    preset->release();
    preset = newPreset;
    preset->addRef();
    registry.attach(this);
}

void FPresetPointer::setPresetAndClient(CmObject* newPreset, CmObject* newClient)
{
    // Set first, because setPreset returns early for an unchanged preset and the client must
    // change even then.
    client = newClient;
    setPreset(newPreset);
}

void FPresetPointer::replacePreset(CmObject* newPreset, CmObject* except)
{
    if (auto* multi = dynamic_cast<FMultiPreset*>(preset))
        multi->replaceWith(newPreset, except);
    else
        FPresetPointerList::instance().replace(preset, newPreset, except);
}

bool FPresetPointer::storeAttributes(FAttributes* attributes)
{
    if (preset)
    {
        preset->addRef();
        attributes->setObject("Preset", preset, true);
    }
    return true;
}

bool FPresetPointer::restoreAttributes(FAttributes* attributes)
{
    if (CmObject* stored = attributes->getObjectOfClass("Preset", "CmObject"))
    {
        // setPreset takes its own reference, so the one received here is given back. With no
        // stored object the pointer keeps the preset it had.
        setPreset(stored);
        stored->release();
    }
    return true;
}

bool FPresetPointer::writeToArchive(FObjectArchive& archive)
{
    return archive.writeObject(preset, true) && archive.status() == FObjectArchive::kOk;
}

bool FPresetPointer::readFromArchive(FObjectArchive& archive, const char* className)
{
    if (CmObject* read = archive.readObject(className, true))
    {
        setPreset(read);
        read->release();
    }
    return archive.status() == FObjectArchive::kOk;
}

FPresetPointerList& FPresetPointerList::instance()
{
    // Depending on presets needs the update handler, made on first use.
    UpdateHandler::instance(true);
    static FPresetPointerList registry;
    return registry;
}

std::vector<FPresetPointer*> FPresetPointerList::snapshot() const
{
    std::vector<FPresetPointer*> pointers;
    pointers.reserve(static_cast<std::size_t>(count()));
    std::unique_ptr<CmIterator> walk(newIterator());
    while (!walk->isDone())
        pointers.push_back(static_cast<FPresetPointer*>(walk->next()));
    return pointers;
}

bool FPresetPointerList::isPointedAtByOther(const FPresetPointer* pointer, const CmObject* target) const
{
    std::unique_ptr<CmIterator> walk(newIterator());
    while (!walk->isDone())
    {
        const auto* other = static_cast<const FPresetPointer*>(walk->next());
        // The pointer itself is skipped, so the answer is the same whether or not it is registered
        // yet.
        if (other != pointer && other->preset == target)
            return true;
    }
    return false;
}

void FPresetPointerList::attach(FPresetPointer* pointer)
{
    if (pointer->preset && !isPointedAtByOther(pointer, pointer->preset))
        pointer->preset->addDependent(this);
}

void FPresetPointerList::detach(FPresetPointer* pointer)
{
    if (pointer->preset && !isPointedAtByOther(pointer, pointer->preset))
        pointer->preset->removeDependent(this);
}

void FPresetPointerList::addPointer(FPresetPointer* pointer)
{
    attach(pointer);
    append(pointer);
}

void FPresetPointerList::removePointer(FPresetPointer* pointer)
{
    // A pointer that was not in the list leaves the dependency untouched.
    if (unlink(pointer))
        detach(pointer);
}

void FPresetPointerList::replace(CmObject* oldPreset, CmObject* newPreset, CmObject* except)
{
    if (!oldPreset || oldPreset == newPreset)
        return;
    oldPreset->removeDependent(this);
    const std::vector<FPresetPointer*> current = snapshot();
    bool dependsOnNew = false;
    // Looked up before any pointer moves, since moved pointers would count as well. With pointers
    // at A, A and B, replacing A by B finds B already depended on, so no second dependency is
    // added; A loses two references and B gains two.
    for (const FPresetPointer* pointer : current)
        dependsOnNew = dependsOnNew || (newPreset && pointer->preset == newPreset);
    std::vector<CmObject*> told;
    for (FPresetPointer* pointer : current)
    {
        if (pointer->preset != oldPreset)
            continue;
        if (newPreset)
            newPreset->addRef();
        pointer->preset = newPreset;
        oldPreset->release();
        // A pointer without a preset does not belong in the registry. In this case no client is
        // told.
        if (!newPreset)
            unlink(pointer);
        if (pointer->client && pointer->client != except)
            told.push_back(pointer->client);
    }
    if (!newPreset)
        return;
    if (!dependsOnNew)
        newPreset->addDependent(this);
    for (CmObject* client : told)
        client->updateFrom(newPreset, 1);
}

void FPresetPointerList::tellClients(CmObject* preset, std::int32_t message, CmObject* except)
{
    // A client may let go of its pointer while it hears of the change.
    const std::vector<FPresetPointer*> current = snapshot();
    // Membership is tested before the pointer is read, as it may be gone by now. One that has
    // moved to another preset meanwhile is passed over, and one registered during the round is not
    // told.
    for (FPresetPointer* pointer : current)
        if (contains(pointer) && pointer->preset == preset && pointer->client && pointer->client != except)
            pointer->client->updateFrom(preset, message);
}

void FPresetPointerList::updateFrom(CmObject* changed, std::int32_t message)
{
    tellClients(changed, message, nullptr);
}
