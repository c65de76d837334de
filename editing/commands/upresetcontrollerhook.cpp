/*
 * Offers store, remove and rename on a preset list value as numbered commands with translated
 * titles. Whether the hook owns a reference on that value is kept in countsTarget, and the copy
 * constructor, destructor, heldByTarget and targetGone all work to keep the flag and the real
 * reference in agreement.
 */
#include "editing/commands/upresetcontrollerhook.h"

#include "editing/commands/upresetlistvalue.h"
#include "files/translatedtext.h"

namespace
{
// Indexed by command number, so the order must follow the Command enum: index 1 is kRemovePreset
// and "Remove Preset".
const TranslatedText kTitles[] = {TranslatedText("Save Preset..."), TranslatedText("Remove Preset"),
                                  TranslatedText("Rename Preset")};
} // namespace

UPresetControllerHook::UPresetControllerHook(UPresetListValue* value) : target(value), countsTarget(true)
{
    if (target)
        target->addRef();
}

// The copy counts its target even when the original does not, since the value holds the original
// and not the copy.
UPresetControllerHook::UPresetControllerHook(const UPresetControllerHook& other)
    : CmObject(other), IPresetHook(), target(other.target), countsTarget(true)
{
    if (target)
        target->addRef();
}

UPresetControllerHook::~UPresetControllerHook()
{
    if (target && countsTarget)
        target->release();
}

void UPresetControllerHook::heldByTarget(UPresetListValue* value)
{
    // The last condition makes a repeated call harmless: the reference is given up only once.
    if (!target || value != target || !countsTarget)
        return;
    // The caller, which is adding the hook to the value, holds the value, so
    // this is never its last reference.
    countsTarget = false;
    target->release();
}

void UPresetControllerHook::targetGone(UPresetListValue* value)
{
    // A hook that still counts its target keeps the pointer, as its own reference is what the
    // destructor has to release.
    if (value == target && !countsTarget)
        target = nullptr;
}

std::int32_t UPresetControllerHook::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IPresetHook::iid)
    {
        // The caller receives a reference of its own with the pointer and has to release it.
        addRef();
        *obj = static_cast<IPresetHook*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

const char16_t* UPresetControllerHook::getCommandTitle(std::int32_t index)
{
    if (index < 0 || index >= kCommandCount)
        return nullptr;
    return kTitles[index].text();
}

bool UPresetControllerHook::performCommand(std::int32_t index, CmObject*, IPresetStorage*)
{
    // The target is null when none was given or after targetGone has cleared it.
    if (!target)
        return false;
    switch (index)
    {
    case kSavePreset:
        return target->storePreset(nullptr);
    case kRemovePreset:
        return target->removeCurrentPreset();
    case kRenamePreset:
        return target->renameCurrentPreset();
    default:
        return false;
    }
}
