#pragma once

// PPresetChoiceValue: the value of a device node's preset chooser, the
// running number of the chosen preset across the node's bank tree (see
// PPresetBank). Its range is 0 to the tree's preset count - 1; its text is
// the chosen preset's name, unless a text was set, which every change of
// the number empties. Editing the text renames the chosen preset when its
// bank allows that.
//
// The value follows its bank: presets inserted or removed before the chosen
// one move the number with them; when the chosen one is removed, the choice
// falls back to the bank's current choice for the node. When the bank goes,
// the value forgets it.
//
// The node and the bank are not counted: the node holds the value, and the
// bank tells the value (message 2) before it goes.
//
// Threads: main thread, like the device nodes.

#include "base/fstring.h"
#include "ui/values/uvalue.h"

#include <cstdint>

class PDeviceNode;
class PPresetBank;

class PPresetChoiceValue : public UValue
{
public:
    DECLARE_CMOBJECT_CLASS(PPresetChoiceValue, UValue)

    // With both a bank and a node the value follows the bank and starts at
    // the index; otherwise its range is empty. Stepped by whole units.
    PPresetChoiceValue(PPresetBank* bank = nullptr, PDeviceNode* node = nullptr, std::int32_t index = 0);
    // The same bank, node, number and text; the copy follows the bank too.
    PPresetChoiceValue(const PPresetChoiceValue& other);
    PPresetChoiceValue& operator=(const PPresetChoiceValue&) = delete;
    ~PPresetChoiceValue() override;

    CmObject* clone() const override { return new PPresetChoiceValue(*this); }

    // Constrained to the range; a change empties the text.
    void setValue(std::int32_t value) override;
    std::int32_t getValue() override { return index; }
    std::int32_t getMin() override { return 0; }
    // The tree's preset count - 1; 0 without a bank or node.
    std::int32_t getMax() override;
    // The set text, else the chosen preset's name, else nothing.
    void toString(String& out) override;
    // Renames the chosen preset when its bank allows renaming presets.
    void setString(const char16_t* text) override;
    // Follows the bank's inserted and removed presets; forgets a bank that
    // goes.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // A text shown instead of the preset's name until the number changes.
    void setDisplayText(const char16_t* text);

    // Borrowed; null once the bank went or when there was none.
    PPresetBank* getBank() const { return bank; }
    PDeviceNode* getNode() const { return node; }

private:
    PPresetBank* bank = nullptr; // not counted; this value is its dependent
    PDeviceNode* node = nullptr; // not counted
    std::int32_t index = 0;
    FString text;
};
