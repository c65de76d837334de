#pragma once

// UPresetListValue: the selected preset of a preset list as a value. Its
// entries are the presets of the list and of its sub-lists, numbered
// breadth first; choosing one applies it: to a storage (IPresetStorage),
// or to the tracked object, which either takes the preset's object in its
// place (object mode) or restores itself from the preset's attributes
// (attribute mode). Storing, renaming and removing go through the value;
// while the tracked object is edited the value follows the preset it
// equals. buildPresetMenu makes the menu of a list with its sub-lists;
// choosePresetFromMenu lets the user pick a preset from it.
//
// Threads: main thread only.

#include "base/point.h"
#include "editing/commands/fpresetpointer.h"
#include "ui/shell/ipresetstorage.h"
#include "ui/values/uvalue.h"

#include <cstdint>
#include <vector>

class FPresetList;
class IPresetHook;
class UMenu;


// Supplies the name of a preset to store instead of asking the user.
class IPresetNameCallback
{
public:
    virtual ~IPresetNameCallback() = default;
    virtual bool askPresetName(CmObject* object, String& name) = 0;
};

// The preset at a flat index: its list and its index there.
struct PresetLocation
{
    FPresetList* list = nullptr;
    std::int32_t index = -1;
};

// Breadth first: the list's presets, then those of its sub-lists, level by
// level. False for a negative index, no list or an index past the end.
bool findPresetByIndex(std::int32_t index, FPresetList* list, PresetLocation& out);
std::int32_t countAllPresets(FPresetList* list);
// The flat index of the sub-list's first preset; -1 when it is not there.
std::int32_t flatOffsetOf(FPresetList* list, FPresetList* subList);
// The menu of the list: one submenu per sub-list, then one item per preset
// (tag: the flat index; the item of selected checked). A new menu (the
// caller's reference) unless one is given.
UMenu* buildPresetMenu(FPresetList* list, std::int32_t selected, CmObject* target, UMenu* menu = nullptr,
                       bool withSeparator = false);
// Pops the list's menu up at the screen position (nothing checked) and
// answers the object of the preset the user chose, with one reference for
// the caller; null when nothing was chosen or the preset has no object.
[[nodiscard]] CmObject* choosePresetFromMenu(const Point& screen, FPresetList* list);

class UPresetListValue : public UValue
{
public:
    DECLARE_CLASS_NAMES(UPresetListValue, UValue)

    static constexpr std::int32_t kAttributeMode = 1;
    static constexpr std::int32_t kStorageMode = 2;
    // While set (the value's notifications are off, enableNotify),
    // setValue stores the index only.
    static constexpr std::uint32_t kIndexOnly = kNotifySuspended;

    // On a storage: presets hold what the storage makes of the owner.
    UPresetListValue(CmObject* owner, FPresetList* list, IPresetStorage* storage);
    // On a tracked object: presets hold copies (object mode) or attributes
    // (attribute mode) of it.
    UPresetListValue(CmObject* tracked, FPresetList* list, std::int32_t mode);
    UPresetListValue(const UPresetListValue&) = delete;
    UPresetListValue& operator=(const UPresetListValue&) = delete;
    ~UPresetListValue() override;
    CmObject* clone() const override { return nullptr; }

    // Entries: the presets (flat), then for each hook a separator and its
    // commands. Choosing a command performs it and leaves the selected
    // preset as it was.
    std::int32_t getValue() override { return current; }
    void setValue(std::int32_t index) override;
    std::int32_t getMin() override;
    std::int32_t getMax() override;
    using UValue::toString;
    void toString(String& out) override;
    std::int32_t toStringIndex(std::int32_t index, String& out);
    // Renames the current preset.
    void setString(const char16_t* text) override;
    // "MenuSelect" chooses its "Tag"; every message counts as handled.
    std::int32_t receiveMessage(FMessage* message) override;
    // Follows the preset the tracked object equals (plain lists, object
    // mode).
    void updateFrom(CmObject* changed, std::int32_t message) override;

    void setEmptyText(const char16_t* text) { emptyText.assign16(text); }
    void setNameCallback(IPresetNameCallback* callback) { nameCallback = callback; }
    // Appends the hook when the object answers IPresetHook (held until the
    // value goes); false otherwise. A UPresetControllerHook on this value
    // gives up its reference on it meanwhile (heldByTarget).
    bool addHook(FUnknown* object);
    std::int32_t countHooks() const { return static_cast<std::int32_t>(hooks.size()); }
    // Borrowed; null outside the range.
    IPresetHook* getHook(std::int32_t index) const;
    FPresetList* getList() const { return list; }
    CmObject* getTracked() const { return tracked.getPreset(); }
    PresetLocation getCurrentLocation() const;
    // The menu of the list (buildPresetMenu, current checked, the value as
    // target) followed by the hooks' commands; the caller's reference.
    UMenu* createMenu();
    // Each hook's separator and commands, tagged with their entries.
    void appendHookItems(UMenu& menu);

    // Stores the owner's or the tracked object's state as a preset, named by
    // the name callback or by the user; false when nothing was stored.
    bool storePreset(const char16_t* title);
    bool removeCurrentPreset();
    bool renameCurrentPreset();
    bool canModifyCurrentPreset();
    // An index for a name of the list: -3 empty (ask again), -1 free, -2
    // refused, else the index of a preset to overwrite.
    std::int32_t checkPresetName(FPresetList* target, const char16_t* name, bool allowOverwrite);

private:
    // The hook and command of an entry past the presets; false for a
    // separator or outside.
    bool findHookEntry(std::int32_t index, IPresetHook*& hook, std::int32_t& command) const;
    void holdList();
    bool applyCurrent();
    bool askName(const char16_t* title, const String& proposal, String& name);

    std::int32_t current = -1;
    std::int32_t mode;
    FPresetPointer tracked;
    CmObject* owner = nullptr;
    FString emptyText;
    FPresetList* list; // held (holdList)
    IPresetStorage* storage = nullptr;
    IPresetNameCallback* nameCallback = nullptr;
    std::vector<IPresetHook*> hooks; // counted
};
