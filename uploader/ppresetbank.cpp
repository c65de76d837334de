/*
 * Numbers the presets of a bank tree and passes selection, removal and the hooks around applying a
 * preset on to the node or the derived bank. Storage is left to derived classes, which supply the
 * counts and the removal. getTotalCount sums a subtree, getFirstIndex turns a bank's place into a
 * running number, and findPreset goes the opposite way, so all three have to walk the sub-banks in
 * the same order.
 */
#include "uploader/ppresetbank.h"

#include "base/autodelete.h"
#include "base/cmcontainer.h"
#include "base/cmiterator.h"
#include "files/fattributes.h"
#include "ui/values/uvalue.h"
#include "uploader/pdevicenode.h"

MetaClass PPresetBank::metaClassRecord("PPresetBank", nullptr, nullptr, &FNode::metaClassRecord);

PPresetBank::PPresetBank(const char16_t* bankName, PPresetBank* parent) : FNode(nullptr, parent)
{
    setName(bankName);
}

// The last change is not copied; position and count start at 0.
PPresetBank::PPresetBank(const PPresetBank& other) : FNode(other), name(other.name) {}

PPresetBank::~PPresetBank()
{
    // Sent from the destructor's body, while the name and the base parts still exist; the derived
    // part is already gone.
    FObject::changed(2);
}

PPresetBank* PPresetBank::cast(CmObject* object)
{
    return object && object->isTypeOf("PPresetBank", true) ? static_cast<PPresetBank*>(object) : nullptr;
}

bool PPresetBank::rename(const char16_t* text)
{
    if (canRename())
        setName(text);
    return true;
}

bool PPresetBank::selectPreset(std::int32_t index, PDeviceNode* node)
{
    if (index < 0 || !node)
        return true;
    UValue* choice = node->getPresetChoiceValue();
    if (!choice)
        return true;
    // A bank whose first running number is 5 turns index 2 into 7.
    choice->setValue(index < countPresets() ? getFirstIndex() + index : -1);
    return true;
}

bool PPresetBank::beforePreset(std::int32_t code, PDeviceNode* node, FAttributes* preset)
{
    return node && node->beforePreset(code, preset, this);
}

bool PPresetBank::afterPreset(std::int32_t code, PDeviceNode* node, FAttributes* preset)
{
    return node && node->afterPreset(code, preset, this);
}

bool PPresetBank::removePresets(CmContainer* presets)
{
    if (!presets || presets->count() == 0)
        return false;
    bool removedAll = true;
    AutoDelete<CmIterator> iterator(presets->newIterator());
    while (!iterator->isDone())
    {
        CmObject* element = iterator->next();
        if (!element || !element->isTypeOf("FAttributes", true))
            continue;
        // Looked up afresh for each element, since a removal may shift the indexes. A set the bank
        // does not hold is passed over and does not count as a failure.
        const std::int32_t index = indexOfPreset(static_cast<FAttributes*>(element));
        if (index >= 0 && !removePreset(index))
            removedAll = false;
    }
    return removedAll;
}

PPresetBank* PPresetBank::getSubBank(std::int32_t index) const
{
    return cast(childAt(index));
}

std::int32_t PPresetBank::getTotalCount()
{
    std::int32_t total = countPresets();
    // Children that are not banks add nothing.
    for (std::int32_t i = 0; i < countChildren(); ++i)
        if (PPresetBank* sub = cast(childAt(i)))
            total += sub->getTotalCount();
    return total;
}

PPresetBank* PPresetBank::findPreset(std::int32_t number, std::int32_t& index)
{
    PPresetBank* bank = this;
    // On each pass the number is relative to the current bank. With 3 own presets and sub-banks
    // totalling 4 and 5, number 8 passes the first (covered 7) and enters the second as 1. A
    // number past the end leaves next null, and index is then not written.
    while (bank && number >= 0)
    {
        std::int32_t own = bank->countPresets();
        if (number < own)
        {
            index = number;
            return bank;
        }
        PPresetBank* next = nullptr;
        std::int32_t covered = own;
        // Walks by countSubBanks and getSubBank, while the totals walk the children; an override
        // of either must keep the same banks in the same order.
        for (std::int32_t i = 0; i < bank->countSubBanks() && !next; ++i)
        {
            PPresetBank* sub = bank->getSubBank(i);
            if (!sub)
                continue;
            const std::int32_t total = sub->getTotalCount();
            if (number < covered + total)
                next = sub;
            else
                covered += total;
        }
        number -= covered;
        bank = next;
    }
    return nullptr;
}

std::int32_t PPresetBank::getFirstIndex()
{
    PPresetBank* parent = cast(getParent());
    if (!parent)
        return 0;
    // The reverse of the example in findPreset: the second sub-bank starts at 0 + 3 + 4 = 7. A
    // bank not yet among its parent's children never meets itself and gets the number after all of
    // them.
    std::int32_t first = parent->getFirstIndex() + parent->countPresets();
    for (std::int32_t i = 0; i < parent->countChildren(); ++i)
    {
        FNode* sibling = parent->childAt(i);
        if (sibling == this)
            break;
        if (PPresetBank* bank = cast(sibling))
            first += bank->getTotalCount();
    }
    return first;
}
