/*
 * Keeps the running number of a chosen preset valid while the bank tree behind it changes. The
 * value registers itself as a dependent of the bank, and updateFrom moves or replaces the number
 * from the change position and count the bank reports. Names are not stored: they are looked up
 * from the number through findPreset, unless a display text overrides them.
 */
#include "uploader/ppresetchoicevalue.h"

#include "uploader/ppresetbank.h"

#include <algorithm>

MetaClass PPresetChoiceValue::metaClassRecord("PPresetChoiceValue", createObject<PPresetChoiceValue>, nullptr,
                                              &UValue::metaClassRecord);

namespace
{
// The unit code of choices stepped by whole units, reversed in value boxes.
constexpr std::int32_t kChoiceUnit = 4;
} // namespace

PPresetChoiceValue::PPresetChoiceValue(PPresetBank* bank, PDeviceNode* node, std::int32_t index)
{
    if (bank && node)
    {
        this->bank = bank;
        this->node = node;
        this->index = index;
        bank->addDependent(this);
        changed(kChanged);
    }
    setStepwise(true);
    setUnit(kChoiceUnit);
}

PPresetChoiceValue::PPresetChoiceValue(const PPresetChoiceValue& other)
    : UValue(other), bank(other.bank), node(other.node), index(other.index), text(other.text)
{
    // The original's registration does not cover the copy, which must register itself to hear of
    // changes.
    if (bank)
        bank->addDependent(this);
}

PPresetChoiceValue::~PPresetChoiceValue()
{
    if (bank)
        bank->removeDependent(this);
}

void PPresetChoiceValue::setValue(std::int32_t value)
{
    // Constrained before comparing, so an out-of-range value that lands on the present number
    // changes nothing and keeps the display text.
    value = constrain(value);
    if (value == index)
        return;
    text.assign16(u"");
    index = value;
    changed(kChanged);
}

std::int32_t PPresetChoiceValue::getMax()
{
    if (!bank || !node)
        return 0;
    // An empty tree would give -1; the range then stays at 0 to 0.
    return std::max(bank->getTotalCount() - 1, 0);
}

void PPresetChoiceValue::toString(String& out)
{
    if (!text.isEmpty())
    {
        out.assign16(text.text16());
        return;
    }
    out.assign16(u"");
    if (!bank || bank->getTotalCount() <= 0)
        return;
    std::int32_t inBank = 0;
    PPresetBank* holder = bank->findPreset(index, inBank);
    if (!holder)
        return;
    if (const char16_t* name = holder->getPresetName(inBank))
        out.assign16(name);
}

void PPresetChoiceValue::setString(const char16_t* newName)
{
    if (!newName || !bank || bank->getTotalCount() <= 0)
        return;
    std::int32_t inBank = 0;
    PPresetBank* holder = bank->findPreset(index, inBank);
    if (!holder || !holder->canRenamePresets())
        return;
    if (holder->renamePreset(newName, inBank))
        changed(kChanged);
}

void PPresetChoiceValue::setDisplayText(const char16_t* display)
{
    text.assign16(display ? display : u"");
    changed(kChanged);
}

void PPresetChoiceValue::updateFrom(CmObject* changedObject, std::int32_t message)
{
    if (!bank || changedObject != static_cast<CmObject*>(bank))
    {
        UValue::updateFrom(changedObject, message);
        return;
    }
    if (message == kDestroyed)
    {
        bank->removeDependent(this);
        // Cleared so that the destructor does not call a bank that is gone.
        bank = nullptr;
        return;
    }
    const std::int32_t position = bank->getChangePosition();
    const std::int32_t count = bank->getChangeCount();
    if (count == 0)
        return;
    // Removing 3 presets at position 5 gives count -3, and 5 - (-3) = 8: numbers 5 to 7 were
    // removed and fall back to the bank's choice, 9 becomes 6, and 4 stays. Inserting 2 at
    // position 5 moves 5 to 7.
    if (count < 0 && index >= position && index < position - count)
        index = node ? bank->getCurrentChoice(node) : 0;
    else if (index >= position)
        index += count;
    // The text goes even when the number did not move.
    text.assign16(u"");
    changed(kChanged);
}
