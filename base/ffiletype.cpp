/*
 * Describes a file type by a 32-bit code, an extension, a Unix type and two MIME types, and keeps
 * process-wide lists of registered types and detector functions. The setters lower-case their
 * texts, so that types differing only in case still match. findByExtension compares a probe with
 * the registered types, while detect shows the start of a stream to the detectors. The other
 * methods carry a type to and from an archive, a record or an attribute list, none of which takes
 * the MIME types.
 */
#include "base/ffiletype.h"

#include "base/attributeaccess.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/tarray.h"

#include <algorithm>
#include <cstring>

MetaClass FFileType::metaClassRecord("FFileType", createObject<FFileType>, nullptr,
                                     &CmObject::metaClassRecord);

namespace
{

constexpr std::int32_t kRegistryGrowth = 10;
constexpr std::int64_t kDetectBytes = 1024;

// Made on first use, so types can register from any start-up procedure, and
// destroyed at exit.
TArray<const FFileType*>& registeredTypes()
{
    static TArray<const FFileType*> types(0, kRegistryGrowth);
    return types;
}

TArray<FFileType::Detector>& detectors()
{
    static TArray<FFileType::Detector> list(0, kRegistryGrowth);
    return list;
}

void assignLowered(String& field, const ConstString& text)
{
    field.assign(text);
    field.toLower();
}

// Equal texts, neither of them empty.
bool sameText(const String& a, const String& b)
{
    return !a.isEmpty() && !b.isEmpty() && a.equals(b);
}

// Copies text into a record field of size bytes: system code page, cut to
// size - 1 bytes, always terminated.
void copyToField(const String& text, char* field, std::int32_t size)
{
    // Leaves an empty text in the field should the copy below write nothing.
    field[0] = 0;
    text.copyTo8(field, 0, size - 1);
}

// A record field's text up to its terminator, never past the field.
void assignFromField(String& target, const char* field, std::int32_t size)
{
    target.assign8(field, static_cast<std::int32_t>(strnlen(field, static_cast<std::size_t>(size))), false);
}

} // namespace

FFileType::FFileType(const char16_t* name, const char16_t* macType, const char16_t* dosType,
                     const char16_t* unixType, const char16_t* mimeType, const char16_t* mimeType2)
    : macType(macTypeFromText(macType))
{
    setName(name);
    setDosType(dosType);
    setUnixType(unixType);
    setMimeType(mimeType, mimeType2);
}

FFileType::FFileType(std::int32_t macType) : macType(macType) {}

std::int32_t FFileType::macTypeFromText(const char16_t* text)
{
    // The first character ends up in the highest byte, and only the low 8 bits of each count:
    // "TEXT" gives 0x54455854, "AB" gives 0x41420000, and null gives 0.
    std::uint32_t code = 0;
    bool ended = !text;
    for (int i = 0; i < 4; ++i)
    {
        // Characters past the terminator count as 0 instead of being read.
        if (!ended && text[i] == 0)
            ended = true;
        const std::uint32_t byte = ended ? 0 : (text[i] & 0xFFu);
        code = (code << 8) | byte;
    }
    return static_cast<std::int32_t>(code);
}

void FFileType::setDosType(const ConstString& type)
{
    assignLowered(dosType, type);
}

void FFileType::setUnixType(const ConstString& type)
{
    assignLowered(unixType, type);
}

void FFileType::setMimeType(const ConstString& type, const ConstString& type2)
{
    assignLowered(mimeType, type);
    assignLowered(mimeType2, type2);
}

bool FFileType::isSet() const
{
    // A name or a second MIME type alone does not make a type set.
    return !dosType.isEmpty() || !unixType.isEmpty() || !mimeType.isEmpty() || macType != 0;
}

void FFileType::clear()
{
    macType = 0;
    for (String* text : {&dosType, &unixType, &mimeType, &mimeType2, &name})
        text->assign16(nullptr);
}

bool FFileType::isEqual(const FFileType& other) const
{
    // One text in common is enough, and either MIME type may match either one of the other type.
    // Empty texts match nothing; otherwise two types that both lack a Unix type would be equal.
    // The code and the name take no part, so a type that has only those is not equal even to
    // itself.
    return sameText(dosType, other.dosType) || sameText(unixType, other.unixType) ||
           sameText(mimeType, other.mimeType) || sameText(mimeType2, other.mimeType2) ||
           sameText(mimeType, other.mimeType2) || sameText(mimeType2, other.mimeType);
}

bool FFileType::isEqual(const CmObject* other) const
{
    if (!other || !other->isTypeOf("FFileType", true))
        return false;
    return isEqual(*static_cast<const FFileType*>(other));
}

bool FFileType::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    // readBinary reads the fields in this same order, so the two must change together.
    return stream && stream->writeInt32(macType) && dosType.write(*stream) && unixType.write(*stream) &&
           name.write(*stream);
}

bool FFileType::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    // Stops at the first failure, with the fields read before it already replaced. The MIME types
    // are not part of this form and keep their values.
    if (!stream || !stream->readInt32(macType) || !dosType.read(*stream) || !unixType.read(*stream) ||
        !name.read(*stream))
        return false;
    // The texts were read straight into the fields, past the setters that would have lower-cased
    // them.
    dosType.toLower();
    unixType.toLower();
    return true;
}

void FFileType::toRecord(FileTypeRecord& record) const
{
    record.macType = macType;
    copyToField(dosType, record.extension, sizeof(record.extension));
    copyToField(name, record.name, sizeof(record.name));
}

void FFileType::fromRecord(const FileTypeRecord& record)
{
    macType = record.macType;
    assignFromField(dosType, record.extension, sizeof(record.extension));
    dosType.toLower();
    assignFromField(name, record.name, sizeof(record.name));
    // Nothing in the record fills these, so they are emptied; otherwise texts of the previous type
    // would stay beside the new extension.
    for (String* text : {&unixType, &mimeType, &mimeType2})
        text->assign16(nullptr);
}

void FFileType::registerType(const FFileType* type)
{
    // Only the pointer is kept, so the type must live as long as lookups may run. Duplicates are
    // not checked for; the earlier one is found first.
    if (type)
        registeredTypes().add(type);
}

void FFileType::addDetector(Detector detector)
{
    if (detector)
        detectors().add(detector);
}

const FFileType* FFileType::findByExtension(const ConstString& extension)
{
    // The text is tried as extension, Unix type and MIME type at once, so "txt" and "text/plain"
    // can both find a type. The first registered match wins, and an empty text finds nothing.
    FFileType probe;
    probe.setDosType(extension);
    probe.setUnixType(extension);
    probe.setMimeType(extension, ConstString());
    TArray<const FFileType*>& types = registeredTypes();
    for (std::int32_t i = 0; i < types.count(); ++i)
        if (probe.isEqual(**types.at(i)))
            return *types.at(i);
    return nullptr;
}

const FFileType* FFileType::detect(FStream* stream)
{
    if (!stream)
        return nullptr;
    std::uint8_t bytes[kDetectBytes] = {};
    // Reads from where the stream stands and does not move it back; a caller that needs the start
    // again has to seek.
    const std::int64_t read = stream->readRaw(bytes, kDetectBytes);
    if (read <= 0)
        return nullptr;
    // Detectors get the number of bytes really read: a 300-byte stream gives 300, with zeros
    // behind it in the buffer.
    const auto length = static_cast<std::int32_t>(std::min(read, kDetectBytes));
    TArray<Detector>& list = detectors();
    // Asked in the order they were added; the first to name a type ends the search, so a broad
    // detector added early hides later ones.
    for (std::int32_t i = 0; i < list.count(); ++i)
        if (const FFileType* type = (*list.at(i))(bytes, length))
            return type;
    return nullptr;
}

bool FFileType::storeAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    if (!access || !attributes)
        return false;
    // Fields without a value are not written, so a key already in the list keeps its old value.
    if (macType != 0)
        access->setInt64(attributes, "MacType", macType);
    if (!dosType.isEmpty())
        access->setString(attributes, "DosType", dosType);
    if (!unixType.isEmpty())
        access->setString(attributes, "UnixType", unixType);
    if (!name.isEmpty())
        access->setString(attributes, "Name", name);
    return true;
}

bool FFileType::restoreAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    if (!access || !attributes)
        return false;
    std::int64_t type = 0;
    access->getInt64(attributes, "MacType", type);
    // A code with its top bit set was widened to a negative 64-bit number when stored; narrowing
    // gives back the same 32 bits.
    macType = static_cast<std::int32_t>(type);
    const auto text = [&](const char* key)
    {
        // Starts empty for each key, so a key that yields no text clears its field instead of
        // leaving the previous one.
        String value;
        access->getString(attributes, key, value);
        return value;
    };
    setDosType(text("DosType"));
    setUnixType(text("UnixType"));
    setName(text("Name"));
    return true;
}
