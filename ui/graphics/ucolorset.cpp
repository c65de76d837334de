/*
 * Keeps an ordered list of named colours, packed as 0xRRGGBB, and a second list of defaults to
 * which it can return. Edits mark what changed and call endChange, which tells the dependents at
 * once or, while kHeld is set, leaves the marks for the release. Bulk operations hold the set so
 * that they end in one notice. Entries added through insertColor take their colour from the
 * default scheme when it has one for them, and that lookup uses the set's name, so loading sets
 * the name before the entries.
 */
#include "ui/graphics/ucolorset.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "files/fattributes.h"
#include "files/translator.h"
#include "ui/graphics/uscheme.h"

#include <algorithm>
#include <cstdio>

MetaClass UColorSet::metaClassRecord("UColorSet", createObject<UColorSet>, nullptr, &CmObject::metaClassRecord);

namespace
{
// Set and entry names in skin keys are the untranslated source texts.
String untranslated(const FString& text)
{
    // Without a source text the given text itself goes into the key.
    const char16_t* source = text.isEmpty() ? nullptr : Translator::untranslate(text.text16());
    return String(source ? source : text.text16());
}
} // namespace

// The flags are copied whole: a copy of a held set is held too, and stays silent until its own
// holdChanges(false).
UColorSet::UColorSet(const UColorSet& other)
    : CmObject(), entries(other.entries), defaults(other.defaults), name(other.name), flags(other.flags)
{
}

UColor UColorSet::getColor(std::int32_t index) const
{
    return isValid(index) ? UColor::fromPacked(entries[index].color) : UColor::standard(UColor::kWhite);
}

UColor UColorSet::getColor(const char16_t* entryName) const
{
    std::int32_t index = -1;
    // An unknown name gives white, so a white answer does not prove that the entry exists;
    // indexOfName does.
    return indexOfName(entryName, index) ? getColor(index) : UColor::standard(UColor::kWhite);
}

const FString& UColorSet::getName(std::int32_t index) const
{
    // Static because a reference is returned. The one for a valid index points into the list, so
    // do not keep it across changes to the entries.
    static const FString outOfRange(u"Index out of range!");
    return isValid(index) ? entries[index].name : outOfRange;
}

std::int32_t UColorSet::indexOfColor(const RgbColor& color) const
{
    for (std::int32_t i = 0; i < count(); ++i)
        if (RgbColor::fromPacked(entries[i].color) == color)
            return i;
    return -1;
}

bool UColorSet::indexOfName(const char16_t* entryName, std::int32_t& index) const
{
    index = -1;
    if (!entryName)
        return false;
    // The loop does not stop at a match, so among equal names the last one wins, while
    // indexOfColor answers the first equal colour.
    for (std::int32_t i = 0; i < count(); ++i)
        if (entries[i].name.equals16(entryName))
            index = i;
    return index >= 0;
}

void UColorSet::setColor(std::int32_t index, const RgbColor& color)
{
    if (!isValid(index))
        return;
    // Packing keeps just the high byte of each channel.
    entries[index].color = color.packed();
    mark(kColorsChanged);
    endChange();
}

void UColorSet::setColor(const char16_t* entryName, const RgbColor& color)
{
    std::int32_t index = -1;
    if (indexOfName(entryName, index))
        setColor(index, color);
}

void UColorSet::setName(std::int32_t index, const char16_t* text)
{
    if (isValid(index))
        entries[index].name.assign16(text ? text : u"");
    mark(kColorsChanged);
    endChange();
}

void UColorSet::setSetName(const char16_t* text)
{
    name.assign16(text ? text : u"");
    mark(kNameChanged);
    endChange();
}

bool UColorSet::findSkinColor(const FString& entryName, std::int32_t index, UColor& out) const
{
    UScheme* scheme = UScheme::getDefault();
    if (!scheme)
        return false;
    String setText = untranslated(name);
    String entryText = untranslated(entryName);
    String key;
    // Entry "Axis" at index 2 of the set "Chart" is looked up as "ColorSet.Chart.2.Axis". The
    // position is part of the key, so the same entry elsewhere in the list has another key.
    key.printf8("ColorSet.%s.%d.%s", setText.text8(), index, entryText.text8());
    return scheme->findNamedColor(key.text8(), out);
}

void UColorSet::insertColor(const char16_t* entryName, const RgbColor& color, std::int32_t index)
{
    Entry entry{FString(entryName ? entryName : u""), color.packed()};
    // An index outside the list, by convention -1, means append. It is then replaced by the real
    // position, which the skin lookup below needs.
    if (!isValid(index))
    {
        index = count();
        entries.push_back(entry);
    }
    else
        entries.insert(entries.begin() + index, entry);
    UColor skinColor;
    // A scheme colour replaces the one passed in. Just the new entry is looked up; entries moved
    // along by the insertion keep their colours.
    if (findSkinColor(entries[index].name, index, skinColor))
    {
        entries[index].color = skinColor.packed();
        mark(kColorsChanged);
        // Unless the set is held, a skinned entry sends two notices, one here and one for the
        // insertion.
        endChange();
    }
    mark(kEntriesChanged);
    endChange();
}

void UColorSet::removeAt(std::int32_t index)
{
    if (isValid(index))
        entries.erase(entries.begin() + index);
    mark(kEntriesChanged);
    endChange();
}

void UColorSet::removeAll()
{
    // Holding turns the notices of the single removals into one. An outer hold is remembered and
    // left in place, so its owner decides when the dependents are told.
    const bool wasHeld = (flags & kHeld) != 0;
    flags |= kHeld;
    while (!entries.empty())
        removeAt(0);
    if (!wasHeld)
    {
        flags &= ~kHeld;
        endChange();
    }
}

void UColorSet::setFixedSize(bool on)
{
    // This records the flag and sends no notice; insertColor and removeAt do not consult it.
    flags = on ? (flags | kFixedSize) : (flags & ~kFixedSize);
}

// The hold is one flag, not a counter: the first release ends it, however often it was set.
// Methods that hold for themselves therefore check wasHeld. A release without a hold does nothing.
void UColorSet::holdChanges(bool hold)
{
    if (hold)
        flags |= kHeld;
    else if (flags & kHeld)
    {
        flags &= ~kHeld;
        endChange();
    }
}

void UColorSet::endChange()
{
    if (flags & kHeld)
        return;
    constexpr std::uint16_t changes = kColorsChanged | kEntriesChanged | kNameChanged;
    if (flags & changes)
    {
        // The marks are cleared before the notice goes out, so a dependent that edits the set in
        // its handler starts with clean marks and its own are not wiped afterwards.
        flags &= ~changes;
        changed(1);
    }
}

void UColorSet::storeAsDefaults()
{
    defaults = entries;
}

void UColorSet::resetToDefaults()
{
    const bool wasHeld = (flags & kHeld) != 0;
    flags |= kHeld;
    // With equal counts the list is copied as it stands, without a skin lookup, and reported as a
    // colour change alone, even if names differ. Otherwise it is rebuilt through insertColor,
    // where scheme colours apply again.
    if (count() == defaultCount())
    {
        entries = defaults;
        mark(kColorsChanged);
        flags &= ~kEntriesChanged;
    }
    else
    {
        removeAll();
        for (const Entry& entry : Entries(defaults))
            insertColor(entry.name.text16(), RgbColor::fromPacked(entry.color), -1);
        mark(kEntriesChanged);
    }
    if (!wasHeld)
    {
        flags &= ~kHeld;
        endChange();
    }
}

void UColorSet::adjustHSL(std::int32_t saturationDelta, std::int32_t lightnessDelta)
{
    for (Entry& entry : entries)
    {
        UColor color = UColor::fromPacked(entry.color);
        std::int32_t hue = 0, saturation = 0, lightness = 0;
        color.getHSL(hue, saturation, lightness);
        // Clamping keeps the values in the range setHSL expects, but makes the step one-way at the
        // ends: lightness 240 plus 30 stops at 255, and minus 30 then gives 225.
        saturation = std::clamp(saturation + saturationDelta, 0, 255);
        lightness = std::clamp(lightness + lightnessDelta, 0, 255);
        color.setHSL(hue, saturation, lightness);
        entry.color = color.packed();
        mark(kColorsChanged);
        // Unless the set is held, a notice goes out for each entry in the middle of the walk, so a
        // dependent must not add or remove entries in response.
        endChange();
    }
}

void UColorSet::saturate(std::int32_t delta)
{
    adjustHSL(delta, 0);
}

void UColorSet::desaturate(std::int32_t delta)
{
    adjustHSL(-delta, 0);
}

void UColorSet::brighten(std::int32_t delta)
{
    adjustHSL(0, delta);
}

void UColorSet::darken(std::int32_t delta)
{
    adjustHSL(0, -delta);
}

bool UColorSet::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream)
        return false;
    // The counts come from the stream: entries are read one by one until
    // the count or the stream's end, never reserved ahead.
    auto readEntries = [stream](Entries& into)
    {
        std::int32_t n = 0;
        // A negative count fails the read; 0 is a valid empty list.
        if (!stream->readInt32(n) || n < 0)
            return false;
        for (std::int32_t i = 0; i < n; ++i)
        {
            Entry entry;
            std::uint32_t color = 0;
            if (!entry.name.read(*stream) || !stream->readInt32(color))
                return false;
            entry.color = color & 0xFFFFFF;
            into.push_back(entry);
        }
        return true;
    };
    const bool wasHeld = (flags & kHeld) != 0;
    holdChanges(true);
    // Everything is read into locals first, so a stream that ends early leaves name, entries and
    // defaults as they were.
    FString readName;
    Entries readSet;
    Entries readDefaults;
    std::uint16_t fixed = 0;
    // The order of these reads is the stream format: name, entries, defaults, fixed-size flag, as
    // writeBinary puts them.
    const bool complete = readName.read(*stream) && readEntries(readSet) && readEntries(readDefaults) &&
                          stream->readInt16(fixed);
    if (complete)
    {
        // The name must be in place before the inserts, because findSkinColor builds its keys from
        // it.
        name = readName;
        mark(kNameChanged);
        removeAll();
        for (const Entry& entry : readSet)
            insertColor(entry.name.text16(), RgbColor::fromPacked(entry.color), -1);
        // Defaults are taken as stored, without the skin lookup that the entries went through.
        defaults = readDefaults;
        setFixedSize(fixed != 0);
    }
    if (!wasHeld)
        holdChanges(false);
    return complete;
}

bool UColorSet::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || !name.write(*stream))
        return false;
    // Both lists have the same layout: a 32-bit count, then name and packed colour for each entry.
    for (const Entries* list : {&entries, &defaults})
    {
        if (!stream->writeInt32(static_cast<std::int32_t>(list->size())))
            return false;
        for (const Entry& entry : *list)
            if (!entry.name.write(*stream) || !stream->writeInt32(entry.color))
                return false;
    }
    return stream->writeInt16(static_cast<std::uint16_t>(isFixedSize() ? 1 : 0));
}

bool UColorSet::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    attributes->setString("SetName", name, true);
    auto store = [attributes](const char* key, const Entries& list)
    {
        for (const Entry& entry : list)
        {
            auto* item = new FAttributes;
            item->setString("Name", entry.name, true);
            item->setInt64("Color", entry.color);
            attributes->appendSubAttributes(key, item);
        }
    };
    store("Set", entries);
    store("DefSet", defaults);
    // Written only when set; restoreAttributes takes a missing key as not fixed.
    if (isFixedSize())
        attributes->setInt64("FixedSize", 1);
    return true;
}

bool UColorSet::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    auto restore = [attributes](const char* key, Entries& into)
    {
        // Starts at the list's first item even if the key has been read from before.
        attributes->rewindList(key);
        const std::int32_t n = attributes->countList(key);
        for (std::int32_t i = 0; i < n; ++i)
        {
            FAttributes* item = attributes->nextSubAttributes(key);
            if (!item)
                continue;
            Entry entry;
            std::int64_t color = 0;
            // An item without a name or a colour is skipped, and the rest of the list is still
            // read.
            if (item->getString("Name", entry.name) && item->getInt64("Color", color))
            {
                entry.color = static_cast<std::uint32_t>(color) & 0xFFFFFF;
                into.push_back(entry);
            }
            // Each item obtained is released, skipped ones included.
            item->release();
        }
    };
    const bool wasHeld = (flags & kHeld) != 0;
    holdChanges(true);
    String setName;
    // A missing "SetName" keeps the present name, whereas a missing "Set" or "DefSet" leaves that
    // list empty.
    if (attributes->getString("SetName", setName))
        name.assign16(setName.text16());
    mark(kNameChanged);
    Entries readSet;
    restore("Set", readSet);
    removeAll();
    for (const Entry& entry : readSet)
        insertColor(entry.name.text16(), RgbColor::fromPacked(entry.color), -1);
    defaults.clear();
    restore("DefSet", defaults);
    std::int64_t fixed = 0;
    setFixedSize(attributes->getInt64("FixedSize", fixed) && fixed > 0);
    if (!wasHeld)
        holdChanges(false);
    return true;
}
