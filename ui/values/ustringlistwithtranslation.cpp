/*
 * Pairs each translated row with an untranslated key kept in a second list. addItemWithKey gives
 * the row the key's index as its id, and getItemKey goes from row to id to key, so the link holds
 * wherever sorting puts the row. Keys are dropped all at once in removeAllItems, since taking out
 * one would shift the positions the later ids refer to.
 */
#include "ui/values/ustringlistwithtranslation.h"

#include "files/translator.h"
#include "ui/values/cmstringwithid.h"

UStringListWithTranslation::UStringListWithTranslation(const Rect& frame, const char16_t* headerTitle)
    : UStringList(frame, 0, headerTitle)
{
    keys.setOwnership(CmContainer::kOwning);
}

UStringListWithTranslation::UStringListWithTranslation(const UStringListWithTranslation& other)
    : UStringList(other), keys(other.keys)
{
}

void UStringListWithTranslation::addItemWithKey(const char16_t* text, bool translate, const char16_t* key)
{
    checkThread();
    if (!text)
        text = u"";
    const char16_t* shown = translate ? Translator::translate(text) : text;
    // The id is the key's position, so rows removed before do not make a
    // new row find another row's key.
    insertSorted(new CmStringWithId(shown, keys.count()));
    // Must come after the row is made, which read keys.count(): with two keys stored, the row gets
    // id 2 and this key lands at index 2.
    keys.append(new CmString(translate ? text : (key ? key : u"")));
    fitColumn(shown);
    rowsChanged();
}

bool UStringListWithTranslation::getItemKey(std::int32_t index, bool displayText, String& out) const
{
    if (index < 0 || index >= countItems())
        return false;
    if (displayText)
    {
        getItemText(index, out);
        return true;
    }
    auto* row = dynamic_cast<CmStringWithId*>(items.at(index));
    auto* key = row ? dynamic_cast<CmString*>(keys.at(row->getId())) : nullptr;
    if (!key)
        return false;
    out.assign16(key->text16());
    return true;
}

void UStringListWithTranslation::removeAllItems()
{
    keys.removeAll();
    UStringList::removeAllItems();
}
