#pragma once

// UPresetControllerHook: the standard preset commands as a preset hook:
// 0 "Save Preset...", 1 "Remove Preset", 2 "Rename Preset", each on the
// current preset of its target value.
//
// The hook holds a reference on its target, except while it is one of the
// target's own hooks: the value then holds the hook, and the hook's pointer
// back to it is not counted (heldByTarget), so that neither keeps the other
// alive; the value clears it as it goes (targetGone), after which every
// command does nothing.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "editing/commands/ipresethook.h"

class UPresetListValue;

class UPresetControllerHook : public CmObject, public IPresetHook
{
public:
    DECLARE_CLASS_NAMES(UPresetControllerHook, CmObject)

    enum Command : std::int32_t
    {
        kSavePreset = 0,
        kRemovePreset = 1,
        kRenamePreset = 2,
        kCommandCount = 3,
    };

    // Holds a reference on the target (null: every command does nothing).
    explicit UPresetControllerHook(UPresetListValue* target);
    // A copy holds a reference of its own on the target.
    UPresetControllerHook(const UPresetControllerHook& other);
    UPresetControllerHook& operator=(const UPresetControllerHook&) = delete;
    ~UPresetControllerHook() override;
    CmObject* clone() const override { return new UPresetControllerHook(*this); }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    std::int32_t getCommandCount() override { return kCommandCount; }
    const char16_t* getCommandTitle(std::int32_t index) override;
    bool performCommand(std::int32_t index, CmObject* owner, IPresetStorage* storage) override;

    // Called by a value that took the hook in (UPresetListValue::addHook):
    // when the value is the target, the hook's reference on it goes.
    void heldByTarget(UPresetListValue* value);
    // Called by a value that goes while holding the hook: the target is
    // forgotten when it is that value.
    void targetGone(UPresetListValue* value);

private:
    UPresetListValue* target;
    bool countsTarget; // false while the target holds the hook
};
