/*
 * Holds the settings of one column and saves and restores them in two forms, as named attributes
 * and as a binary stream. The title is not stored: it is derived from the name and the literal
 * flag, so both loaders call rebuildTitle once these are read. Both also finish with
 * holdStoredRange, which bounds the widths but rejects a bad number. The extra attributes belong
 * to the column and exist only once asked for or loaded.
 */
#include "ui/controls/ucolumn.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "files/fattributes.h"
#include "files/translator.h"

#include <algorithm>

MetaClass UColumn::metaClassRecord("UColumn", createObject<UColumn>, nullptr, &CmObject::metaClassRecord, 2);

// A minimum of -1 stands for the width itself: width 120 with -1 cannot be told from width 120
// with minimum 120.
UColumn::UColumn(std::int32_t width, const char16_t* columnName, std::int32_t minimum, bool translate,
                 const char16_t* tipText)
    : width(width), minWidth(minimum == -1 ? width : minimum), name(columnName ? columnName : u""),
      tip(tipText ? tipText : u""),
      flags(translate ? kMovable | kVisible : kMovable | kVisible | kLiteralTitle)
{
    rebuildTitle();
}

// The attributes are copied in depth, so changing them in one column leaves the other alone.
UColumn::UColumn(const UColumn& other)
    : CmObject(other), attributes(other.attributes ? new FAttributes(*other.attributes) : nullptr),
      width(other.width), minWidth(other.minWidth), name(other.name), title(other.title), tip(other.tip),
      number(other.number), flags(other.flags)
{
}

UColumn::~UColumn() = default;

void UColumn::setFlag(std::uint32_t flag, bool on)
{
    flags = on ? flags | flag : flags & ~flag;
}

FAttributes& UColumn::getAttributes()
{
    // Merely asking creates an empty list, which is why hasAttributes counts the entries instead
    // of testing the pointer alone.
    if (!attributes)
        attributes = std::make_unique<FAttributes>();
    return *attributes;
}

bool UColumn::hasAttributes() const
{
    return attributes && attributes->getList().count() > 0;
}

void UColumn::rebuildTitle()
{
    // The name stands as the title unless a translation that is not empty replaces it.
    title = name;
    if (hasFlag(kLiteralTitle) || name.isEmpty())
        return;
    const char16_t* translated = Translator::translate(name.text16());
    if (translated && *translated)
        title.assign16(translated);
}

bool UColumn::storeAttributes(FAttributes* target)
{
    if (!target)
        return false;
    target->setInt64("Width", width);
    target->setInt64("MinWidth", minWidth);
    target->setInt64("Number", number);
    target->setInt64("Flags", flags);
    target->setString("Name", name, true);
    target->setString("Tip", tip, true);
    if (hasAttributes())
        target->setObject("attributes", new FAttributes(*attributes), true);
    return true;
}

bool UColumn::restoreAttributes(FAttributes* source)
{
    if (!source)
        return false;
    if (!source->getInt("Width", width))
        width = 100;
    if (!source->getInt("MinWidth", minWidth))
        minWidth = 50;
    source->getInt("Number", number);
    source->getInt("Flags", flags);
    if (!source->getString("Name", name))
        name.assign16(u"");
    if (!source->getString("Tip", tip))
        tip.assign16(u"");
    rebuildTitle();
    if (FAttributes* stored = source->getAttributes("attributes"))
        attributes = std::make_unique<FAttributes>(*stored);
    else
        attributes.reset();
    return holdStoredRange();
}

bool UColumn::holdStoredRange()
{
    // A stored width of -20 becomes 0 and loading goes on, while a number of -1 makes it fail.
    width = std::clamp(width, 0, kMaxWidth);
    minWidth = std::clamp(minWidth, 0, kMaxWidth);
    return number >= 0 && number <= kMaxNumber;
}

bool UColumn::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream)
        return false;
    // Version 0 has a single movable bool where later ones have the whole flags word; from version
    // 2 on an attribute list follows. The order of the reads must match writeBinary.
    const std::int16_t version = archive.getVersion();
    bool good = stream->readInt32(width) && stream->readInt32(minWidth) && name.read(*stream) &&
                stream->readInt32(number);
    if (good && version == 0)
    {
        bool movable = false;
        good = stream->readBool(movable);
        setFlag(kMovable, movable);
    }
    else if (good)
        good = stream->readInt32(flags);
    // Dropped first, so that loading an older version leaves no attributes from before.
    attributes.reset();
    if (good && version >= 2)
        good = getAttributes().readBinary(archive);
    rebuildTitle();
    return good && holdStoredRange() && archive.status() == 0;
}

bool UColumn::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || !stream->writeInt32(width) || !stream->writeInt32(minWidth) || !name.write(*stream) ||
        !stream->writeInt32(number) || !stream->writeInt32(flags))
        return false;
    // An empty list is written when there is none, because readBinary expects a list from version
    // 2 on.
    FAttributes none;
    return (attributes ? *attributes : none).writeBinary(archive) && archive.status() == 0;
}
