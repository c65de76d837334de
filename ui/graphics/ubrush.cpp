/*
 * Holds a brush's values with a counted pattern bitmap, and stores and restores the values in two
 * forms. Constructors, assignment and destructor change the bitmap through setPatternBitmap, which
 * keeps the reference count right. The binary form depends on field order and archive version, the
 * attribute form on key names; neither contains the pattern bitmap.
 */
#include "ui/graphics/ubrush.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "files/fattributes.h"
#include "ui/graphics/ubitmap.h"

MetaClass UBrush::metaClassRecord("UBrush", createObject<UBrush>, nullptr, &CmObject::metaClassRecord);

UBrush::UBrush(UBitmap* pattern) : color(UColor::standard(UColor::kBlack))
{
    setPatternBitmap(pattern);
}

UBrush::UBrush(const UBrush& other) : CmObject(), mode(other.mode), pattern(other.pattern), color(other.color)
{
    setPatternBitmap(other.patternBitmap);
}

UBrush& UBrush::operator=(const UBrush& other)
{
    color = other.color;
    mode = other.mode;
    pattern = other.pattern;
    setPatternBitmap(other.patternBitmap);
    alpha = other.alpha;
    antialias = other.antialias;
    return *this;
}

UBrush::~UBrush()
{
    // Setting null gives back the reference this brush holds.
    setPatternBitmap(nullptr);
}

bool UBrush::operator==(const UBrush& other) const
{
    return color == other.color && mode == other.mode && pattern == other.pattern && alpha == other.alpha &&
           antialias == other.antialias;
}

void UBrush::setPatternBitmap(UBitmap* bitmap)
{
    // The new reference first: the old bitmap may be the same one.
    if (bitmap)
        bitmap->addRef();
    if (patternBitmap)
        patternBitmap->release();
    patternBitmap = bitmap;
}

// Reads in the order writeBinary writes: colour, mode, pattern, alpha, antialias. Values go
// straight into the brush, so a failed read can leave it partly changed.
bool UBrush::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::uint16_t storedMode = 0;
    std::uint16_t storedPattern = 0;
    if (!stream || !color.readBinary(archive) || !stream->readInt16(storedMode) ||
        !stream->readInt16(storedPattern) || !stream->readFloat(alpha))
        return false;
    // The stream holds unsigned 16-bit values; the cast brings the sign back, so 0xFFFF is -1
    // again.
    mode = static_cast<std::int16_t>(storedMode);
    pattern = static_cast<std::int16_t>(storedPattern);
    antialias = false;
    // Archives before version 2 have no antialias value; reading one there would take bytes of
    // whatever follows.
    if (archive.getVersion() >= 2)
    {
        std::uint16_t storedAntialias = 0;
        if (!stream->readInt16(storedAntialias))
            return false;
        antialias = storedAntialias != 0;
    }
    return archive.status() == FObjectArchive::kOk;
}

bool UBrush::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    // The chain stops at the first failed write, so nothing is written after it.
    const bool written =
        stream && color.writeBinary(archive) && stream->writeInt16(static_cast<std::uint16_t>(mode)) &&
        stream->writeInt16(static_cast<std::uint16_t>(pattern)) && stream->writeFloat(alpha) &&
        stream->writeInt16(static_cast<std::uint16_t>(antialias ? 1 : 0));
    return written && archive.status() == FObjectArchive::kOk;
}

bool UBrush::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // restoreAttributes looks for these same keys; a changed name has to change in both methods.
    attributes->storeObject("Color", &color);
    attributes->setInt64("Mode", mode);
    attributes->setInt64("Pattern", pattern);
    attributes->setDouble("Alpha", alpha);
    attributes->setInt64("Antialias", antialias ? 1 : 0);
    return true;
}

bool UBrush::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    (void)attributes->restoreObject("Color", &color);
    (void)attributes->getInt("Mode", mode);
    (void)attributes->getInt("Pattern", pattern);
    (void)attributes->getFloat("Alpha", alpha);
    // Without a stored "Antialias" the brush keeps its current setting. The other results are
    // ignored too, so a missing attribute does not make the restore fail; only null attributes do.
    std::int64_t flag = 0;
    if (attributes->getInt64("Antialias", flag))
        antialias = flag > 0;
    return true;
}
