#pragma once

// PPresetBank: a named bank of presets of a device node, a tree node whose
// children are its sub-banks. Presets are attribute sets that restore a
// node's state (its parameter snapshot). Across a bank tree presets have
// running numbers: a bank's own presets first, then each sub-bank with its
// whole subtree, in order.
//
// A bank that inserts or removes presets sets its last change (a position
// and a signed count) before it tells its dependents.
//
// Threads: main thread, like the device nodes.

#include "base/fnode.h"
#include "base/fstring.h"

#include <cstdint>

class CmContainer;
class FAttributes;
class PDeviceNode;

class PPresetBank : public FNode
{
public:
    DECLARE_CMOBJECT_CLASS(PPresetBank, FNode)

    // Not yet among the parent's children: the caller adds it.
    PPresetBank(const char16_t* name, PPresetBank* parent);
    PPresetBank(const PPresetBank& other);
    PPresetBank& operator=(const PPresetBank&) = delete;
    // Tells the dependents (message 2) first.
    ~PPresetBank() override;

    CmObject* clone() const override = 0;

    virtual std::int32_t getBankKind() const = 0;
    // Null here.
    virtual const char* getBankID() const { return nullptr; }
    virtual bool canRename() const { return false; }
    // Renames when the bank can be renamed. True.
    virtual bool rename(const char16_t* text);
    virtual void setName(const char16_t* text) { name.assign16(text ? text : u""); }
    virtual const String& getName() const { return name; }
    virtual std::int32_t countPresets() = 0;
    // The name of the preset with these attributes; null here.
    virtual const char16_t* getPresetNameOf(FAttributes*) { return nullptr; }
    virtual const char16_t* getPresetName(std::int32_t index) = 0;
    virtual bool canRenamePresets() const { return false; }
    virtual bool renamePreset(const char16_t*, std::int32_t) { return false; }
    virtual bool applyPresetToNode(FAttributes*, PDeviceNode*) { return false; }
    // Here: moves the node's preset choice to the preset's running number
    // (-1 past the bank's presets); true, also for a negative index.
    virtual bool selectPreset(std::int32_t index, PDeviceNode* node);
    // The node's hooks around applying a preset; false without a node.
    virtual bool beforePreset(std::int32_t code, PDeviceNode* node, FAttributes* preset);
    virtual bool afterPreset(std::int32_t code, PDeviceNode* node, FAttributes* preset);
    virtual std::int32_t getCurrentChoice(PDeviceNode* node) = 0;
    virtual bool storePreset(CmObject*, const char16_t*) { return false; }
    virtual bool replacePreset(std::int32_t, CmObject*, const char16_t*) { return false; }
    virtual bool removePreset(std::int32_t) { return false; }
    // Removes each attribute set of the container that the bank holds; false
    // for an empty container or when a removal failed.
    virtual bool removePresets(CmContainer* presets);
    // With a reference for the caller; null here.
    virtual FAttributes* getPresetAttributes(std::int32_t) { return nullptr; }
    // -1 here.
    virtual std::int32_t indexOfPreset(FAttributes*) { return -1; }
    virtual std::int32_t countSubBanks() const { return countChildren(); }
    virtual PPresetBank* getSubBank(std::int32_t index) const;
    // Null here.
    virtual PPresetBank* newSubBank(std::int32_t) { return nullptr; }

    // The bank's presets and those of every sub-bank below it.
    std::int32_t getTotalCount();
    // The bank and the index in it of the preset with the running number;
    // null when the tree has no such preset.
    PPresetBank* findPreset(std::int32_t number, std::int32_t& index);
    // The running number of the bank's first preset.
    std::int32_t getFirstIndex();

    std::int32_t getChangePosition() const { return changePosition; }
    std::int32_t getChangeCount() const { return changeCount; }

    // The bank behind an object, or null.
    static PPresetBank* cast(CmObject* object);

protected:
    FString name;
    std::int32_t changePosition = 0;
    std::int32_t changeCount = 0;
};
