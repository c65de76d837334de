/*
 * Copies pens and stores them in an archive. Reading and writing must keep the same order and
 * field sizes, since no tags are written between the fields.
 */
#include "ui/graphics/upen.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"

MetaClass UPen::metaClassRecord("UPen", createObject<UPen>, nullptr, &CmObject::metaClassRecord);

UPen::UPen(const UPen& other)
    : CmObject(), mode(other.mode), style(other.style), width(other.width), color(other.color),
      alpha(other.alpha), antialias(other.antialias)
{
}

UPen& UPen::operator=(const UPen& other)
{
    mode = other.mode;
    style = other.style;
    width = other.width;
    color = other.color;
    alpha = other.alpha;
    antialias = other.antialias;
    return *this;
}

bool UPen::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::uint16_t storedMode = 0;
    std::uint16_t storedStyle = 0;
    std::uint16_t storedAntialias = 0;
    // Colour, width and alpha are read straight into the pen, so a read that fails midway may
    // leave them replaced; mode, style and antialias change after all fields have arrived.
    if (!stream || !color.readBinary(archive) || !stream->readInt16(storedMode) ||
        !stream->readInt16(storedStyle) || !stream->readInt32(width) || !stream->readFloat(alpha) ||
        !stream->readInt16(storedAntialias))
        return false;
    mode = static_cast<std::int16_t>(storedMode);
    style = static_cast<std::int16_t>(storedStyle);
    antialias = storedAntialias != 0;
    return archive.status() == FObjectArchive::kOk;
}

bool UPen::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    // The casts keep the bit pattern: a style of -1 is written as 65535 and turns back into -1 in
    // readBinary.
    const bool written =
        stream && color.writeBinary(archive) && stream->writeInt16(static_cast<std::uint16_t>(mode)) &&
        stream->writeInt16(static_cast<std::uint16_t>(style)) && stream->writeInt32(width) &&
        stream->writeFloat(alpha) && stream->writeInt16(static_cast<std::uint16_t>(antialias ? 1 : 0));
    return written && archive.status() == FObjectArchive::kOk;
}
