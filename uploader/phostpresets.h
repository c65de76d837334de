#pragma once

// PHostPresets: the bank kind that keeps its presets in a preset list of
// the preset pool (presetpoollink.h), one bank per list and one sub-bank
// per sub-list. Its bank ID names the list; the list is looked up on first
// need and made by the pool when missing. A bank ID that is not a plain
// name (a path part, a separator, a drive, "." or "..") names no list, so
// stored data never leads the pool outside its "Presets" folder.
//
// A bank is the IPresetStorage of the presets it stores (a node's snapshot,
// or an attribute set itself) and, while it stores one under a given name,
// the IPresetNameCallback that hands the pool that name.
//
// Kept as the attributes "Bank Name", "Storage Type" and "Bank ID", and in
// binary as a version (0), the name, the storage type and the bank ID.
//
// Threads: main thread.

#include "editing/commands/upresetlistvalue.h"
#include "uploader/ppresetbank.h"

#include <cstdint>

class PresetList;

class PHostPresets : public PPresetBank, public IPresetStorage, public IPresetNameCallback
{
public:
    DECLARE_CMOBJECT_CLASS(PHostPresets, PPresetBank)

    // The highest binary version a reader takes.
    static constexpr std::int32_t kMaxVersion = 100;

    // Without name, parent or list.
    PHostPresets();
    // Named after the list, under the parent (which the caller joins), with
    // the parent's storage type and bank ID; a sub-bank for each sub-list.
    PHostPresets(PresetList* list, PHostPresets* parent);
    // Shares the list; no sub-banks.
    PHostPresets(const PHostPresets& other);
    // A bank that took its list from the pool hands it back.
    ~PHostPresets() override;

    CmObject* clone() const override { return new PHostPresets(*this); }

    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    bool writeBinary(FObjectArchive& archive) override;
    bool readBinary(FObjectArchive& archive) override;

    std::int32_t getBankKind() const override { return 2; }
    const char* getBankID() const override { return bankID.text8(); }
    std::int32_t countPresets() override;
    const char16_t* getPresetNameOf(FAttributes* preset) override;
    const char16_t* getPresetName(std::int32_t index) override;
    // Restores the node's snapshot between the node's two preset hooks;
    // true when all three succeed.
    bool applyPresetToNode(FAttributes* preset, PDeviceNode* node) override;
    // Applies the preset at the index to the node, then moves its choice.
    bool selectPreset(std::int32_t index, PDeviceNode* node) override;
    std::int32_t getCurrentChoice(PDeviceNode*) override { return 0; }
    // Adds the object's data (getPresetData) as a preset of that name (the
    // user names it without one); false when nothing was stored.
    bool storePreset(CmObject* object, const char16_t* presetName) override;
    bool replacePreset(std::int32_t index, CmObject* object, const char16_t* presetName) override;
    bool removePreset(std::int32_t index) override;
    FAttributes* getPresetAttributes(std::int32_t index) override;
    // The first preset whose binary form is the same as that of the
    // attributes; -1 when none.
    std::int32_t indexOfPreset(FAttributes* preset) override;
    PPresetBank* newSubBank(std::int32_t kind) override;

    // A new preset for a device node (its snapshot), or the object itself
    // for an attribute set, with a reference for the caller; null else.
    FAttributes* getPresetData(CmObject* object);

    // IPresetStorage: getPresetData. Presets reach nodes through
    // selectPreset, so applying through the storage does nothing.
    CmObject* createPresetObject(CmObject* owner) override;
    void applyPresetObject(CmObject*, CmObject*) override {}
    // IPresetNameCallback: the name of the preset being stored; false when
    // none was given.
    bool askPresetName(CmObject* object, String& name) override;

    void setBankID(const ConstString& id) { bankID.assign(id); }
    std::int32_t getStorageType() const { return storageType; }
    void setStorageType(std::int32_t type) { storageType = type; }
    // Not empty, and not a path: no separators, drive marks or control
    // characters, not "." or "..".
    static bool isPlainBankID(const ConstString& id);

private:
    // The list of the bank ID, looked up on first need; null when none.
    PresetList* getList();
    // A sub-bank for each sub-list of the list, after those there are.
    void addSubBanks();

    std::int32_t storageType = 0;
    FString bankID;
    PresetList* list = nullptr;
    // The bank looked its list up in the pool, so it hands it back when it
    // goes; sub-banks and copies only use theirs.
    bool listFromPool = false;
    // Set only while storePreset runs.
    const char16_t* pendingName = nullptr;
};
