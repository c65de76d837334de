/*
 * Keeps an owned list of texts behind an integer value whose number picks one entry: toString
 * looks the entry up, setString searches for a text and edits the number. The adding methods fit
 * the integer range to the list and send kChanged. The list is stored either as a binary count
 * with its entries or as repeated "Strings" attributes. The recent variant puts an added text
 * first and drops entries from the end.
 */
#include "ui/values/ustringlistvalue.h"

#include "base/cmstring.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "files/fattributes.h"
#include "platform/win32/wintypes.h"

MetaClass UStringListValue::metaClassRecord("UStringListValue", createObject<UStringListValue>, nullptr,
                                            &UIntDefValue::metaClassRecord);

namespace
{
// Objects made through the meta class record start with room for 5 entries; restoreAttributes can
// replace that number.
FUnknown* createRecentList()
{
    FObject* object = new URecentStringListValue(5);
    return object;
}

const char16_t* entryText(CmObject* entry)
{
    return entry ? static_cast<CmString*>(entry)->text16() : nullptr;
}
} // namespace

MetaClass URecentStringListValue::metaClassRecord("URecentStringListValue", createRecentList, nullptr,
                                                  &UStringListValue::metaClassRecord);

UStringListValue::UStringListValue(const char16_t* const* texts) : UIntDefValue(-1, -1, 0)
{
    flags = 0x203;
    entries.setOwnership(CmContainer::kOwning);
    if (texts)
        for (; *texts; ++texts)
            addString(*texts);
}

UStringListValue::UStringListValue(const UStringListValue& other)
    : UIntDefValue(other), IStringList(), entries(other.entries)
{
}

std::int32_t UStringListValue::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IStringList::iid)
    {
        addRef();
        *obj = static_cast<IStringList*>(this);
        return S_OK;
    }
    return UIntDefValue::queryInterface(iid, obj);
}

bool UStringListValue::writeBinary(FObjectArchive& archive)
{
    if (!archive.stream || !archive.stream->writeInt32(entries.count()))
        return false;
    for (std::int32_t i = 0; i < entries.count(); ++i)
        if (!static_cast<CmString*>(entries.at(i))->write(*archive.stream))
            return false;
    return archive.status() == 0;
}

bool UStringListValue::readBinary(FObjectArchive& archive)
{
    std::int32_t count = 0;
    if (!archive.stream || !archive.stream->readInt32(count))
        return false;
    // Entries are read one by one until the stream ends, so a damaged count
    // costs no more than the stream holds.
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* entry = new CmString;
        // An entry that fails to read is released and ends the loop. The ones before it stay, and
        // the maximum is set from the entries held, not from count.
        if (!entry->read(*archive.stream))
        {
            entry->release();
            break;
        }
        entries.append(entry);
    }
    setMax(entries.count() - 1);
    valueEdited();
    changed(kChanged);
    return archive.status() == 0;
}

bool UStringListValue::storeAttributes(FAttributes* attributes)
{
    if (!UValue::storeAttributes(attributes))
        return false;
    // The texts go under one name in list order; restoreAttributes collects them with nextString
    // until none is left.
    for (std::int32_t i = 0; i < entries.count(); ++i)
        attributes->appendString("Strings", entryText(entries.at(i)), true);
    return true;
}

bool UStringListValue::restoreAttributes(FAttributes* attributes)
{
    if (!UValue::restoreAttributes(attributes))
        return false;
    // Texts are appended directly and not through addString, so a recent list keeps its stored
    // order; its addString would put each one first and reverse them.
    entries.removeAll();
    String text;
    while (attributes->nextString("Strings", text))
        entries.append(new CmString(text));
    changed(kChanged);
    return true;
}

void UStringListValue::toString(String& out)
{
    if (toStringByRepresentation(out))
        return;
    // A value below the minimum, such as -1 when the range starts at 0, names no entry and gives
    // an empty text.
    CmObject* entry = value >= minimum ? entries.at(value - minimum) : nullptr;
    if (entry)
        out.assign16(entryText(entry));
    else
        out.assign16(u"");
}

void UStringListValue::setString(const char16_t* text)
{
    if (fromStringByRepresentation(text))
        return;
    // After removeAll the range is -1..-1, so the loop below would ask for entry -1.
    if (entries.count() == 0)
        return;
    const ConstString wanted(text);
    for (std::int32_t i = minimum; i <= maximum; ++i)
    {
        CmObject* entry = entries.at(i);
        if (entry && wanted.equals(*static_cast<CmString*>(entry)))
        {
            editIntValue(i);
            return;
        }
    }
}

void UStringListValue::rangeFollowsList()
{
    setMin(0);
    setMax(entries.count() - 1);
    changed(kChanged);
}

void UStringListValue::addSorted(const char16_t* text)
{
    auto* entry = new CmString(text);
    bool inserted = false;
    if (maximum >= 0)
    {
        // The new text goes before the first entry that compares greater, hence behind equal ones;
        // when none is greater it is appended. The place is right only if the list is already in
        // order.
        for (std::int32_t i = minimum; i <= maximum && !inserted; ++i)
        {
            CmObject* existing = entries.at(i);
            if (existing && static_cast<CmString*>(existing)->compare(0, *entry) > 0)
                inserted = entries.insertAt(i, entry);
        }
    }
    if (!inserted)
        entries.append(entry);
    rangeFollowsList();
}

void UStringListValue::prependString(const char16_t* text)
{
    entries.prepend(new CmString(text));
    setMin(0);
    setMax(entries.count() - 1);
    // The entries moved back by one, so the number follows to keep the same text chosen: in A, B
    // the value 1 means B, and in X, A, B it must be 2.
    ++value;
    changed(kChanged);
}

bool UStringListValue::insertStringAt(std::int32_t index, const char16_t* text)
{
    auto* entry = new CmString(text);
    if (!entries.insertAt(index, entry))
    {
        entry->release();
        return false;
    }
    rangeFollowsList();
    return true;
}

void UStringListValue::addString(const char16_t* text)
{
    entries.append(new CmString(text));
    rangeFollowsList();
}

void UStringListValue::addStrings(const char16_t* const* texts)
{
    if (!texts)
        return;
    // Through the interface a recent list's own addString runs for each text: A, then B, gives B,
    // A.
    for (; *texts; ++texts)
        static_cast<IStringList*>(this)->addString(*texts);
}

bool UStringListValue::setStringAt(std::int32_t index, const char16_t* text)
{
    CmObject* entry = entries.at(index);
    if (index < 0 || !entry)
        return false;
    if (!ConstString(text).equals(*static_cast<CmString*>(entry)))
    {
        entries.replaceAt(index, new CmString(text));
        changed(kChanged);
    }
    return true;
}

const char16_t* UStringListValue::getStringAt(std::int32_t index)
{
    return index < 0 ? nullptr : entryText(entries.at(index));
}

void UStringListValue::removeAll()
{
    entries.removeAll();
    setMin(-1);
    setMax(-1);
    changed(kChanged);
}

bool UStringListValue::removeAt(std::int32_t index)
{
    if (index < 0 || !entries.at(index))
        return false;
    entries.removeAt(index);
    setMax(entries.count() - 1);
    return true;
}

std::int32_t UStringListValue::indexOf(const char16_t* text) const
{
    const ConstString wanted(text);
    for (std::int32_t i = 0; i < entries.count(); ++i)
        if (wanted.equals(*static_cast<CmString*>(entries.at(i))))
            return i;
    return -1;
}

URecentStringListValue::URecentStringListValue(std::int32_t maxRecent) : maxRecent(maxRecent) {}

bool URecentStringListValue::storeAttributes(FAttributes* attributes)
{
    if (!UStringListValue::storeAttributes(attributes))
        return false;
    attributes->setInt64("Max Recent", maxRecent);
    return true;
}

bool URecentStringListValue::restoreAttributes(FAttributes* attributes)
{
    if (!UStringListValue::restoreAttributes(attributes))
        return false;
    attributes->getInt("Max Recent", maxRecent);
    return true;
}

void URecentStringListValue::addString(const char16_t* text)
{
    const std::int32_t existing = indexOf(text);
    // Removed first, so that adding a known text pushes out no other. With a maximum of 3, adding
    // B to A, B, C gives B, A, C; adding D then drops C and gives D, B, A.
    if (existing >= 0)
        removeAt(existing);
    if (entries.count() > 0 && entries.count() >= maxRecent)
        removeAt(entries.count() - 1);
    insertStringAt(0, text);
}

void URecentStringListValue::setMaxRecent(std::int32_t count)
{
    // addString puts the newest text first, so the oldest go from the end. The check against 0
    // ends the loop for a negative count.
    while (entries.count() > count && entries.count() > 0)
        removeAt(entries.count() - 1);
    maxRecent = count;
}
