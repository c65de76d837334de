/*
 * Stores objects as nested records in which classes and shared objects appear once and are
 * afterwards named by their offset from the archive's start. A writer sends an object through
 * writeClass to its data and then goes back to fill in the size; writeBinary may call in again for
 * the objects it holds. A reader gets the class from readHeader, creates the object and lets it
 * read itself, and the stored size decides where the next record begins. Nested calls share the
 * offset tables and the status, and once the status tells of a failure, further records are
 * neither written nor read.
 */
#include "files/fbinaryobjectarchive.h"

#include "base/classfactory.h"
#include "base/fstream.h"

#include <cstring>
#include <memory>

namespace
{
constexpr std::int32_t kObjectCapacity = 4096;
constexpr std::int32_t kClassCapacity = 100;
constexpr std::int32_t kWrittenBuckets = 1000;
// Offsets stay below the class tags, so 0x80000000 + m never reads as -1 or
// -2.
constexpr std::int64_t kMaxOffset = 0x7FFFFFF0;
} // namespace

std::int32_t FBinaryObjectArchive::WrittenEntry::hash(const WrittenEntry* entry, std::int32_t bucketCount)
{
    // Dropping the low four bits puts neighbouring addresses into neighbouring buckets: with 1000
    // buckets, 0x1000 and 0x1010 give 256 and 257. The remainder is taken unsigned, so a high
    // address cannot give a negative bucket.
    return static_cast<std::int32_t>((reinterpret_cast<std::uintptr_t>(entry->pointer) >> 4) %
                                     static_cast<std::uintptr_t>(bucketCount));
}

const FFileType& FBinaryObjectArchive::fileType()
{
    static const FFileType type(u"Velmorant BIN File", u"DATA", u"bin", u"bin");
    return type;
}

FBinaryObjectArchive::FBinaryObjectArchive(FStream* stream, bool writing)
    : FObjectArchive(stream, writing), baseOffset(stream ? stream->tell() : 0)
{
    // The tables of the other direction stay null; getClassVersion and addReference rely on this
    // to give 0 and false on a writer.
    if (writing)
    {
        written = new THashTable<WrittenEntry>(WrittenEntry::hash, kWrittenBuckets);
    }
    else
    {
        objects = new TOrderedArray<ObjectEntry>(kObjectCapacity, kObjectCapacity);
        classes = new TOrderedArray<ClassEntry>(kClassCapacity, kClassCapacity);
    }
}

FBinaryObjectArchive::~FBinaryObjectArchive()
{
    if (objects)
        for (std::int32_t i = 0; i < objects->count(); ++i)
        {
            ObjectEntry* entry = objects->at(i);
            if (entry->object)
                entry->object->release();
            // Besides the table's own reference, one release is due for each reference
            // addReference counted. A discarded entry gave up its own in discardObject, so only
            // the counted ones are left, reached through retained.
            if (CmObject* held = entry->object ? entry->object : entry->retained)
                for (std::int32_t n = 0; n < entry->extraReferences; ++n)
                    held->release();
        }
    delete objects;
    delete classes;
    delete written;
}

bool FBinaryObjectArchive::currentOffset(std::int32_t& offset)
{
    // For an archive made at stream position 100, position 112 is offset 12.
    const std::int64_t relative = stream->tell() - baseOffset;
    if (relative < 0 || relative > kMaxOffset)
        return false;
    offset = static_cast<std::int32_t>(relative);
    return true;
}

bool FBinaryObjectArchive::writeFailed()
{
    status();
    return fail(kEntryUnreadable);
}

std::optional<std::int32_t> FBinaryObjectArchive::writtenOffset(const void* pointer)
{
    WrittenEntry key;
    key.pointer = pointer;
    const WrittenEntry* found = written->lookup(key);
    if (!found->pointer)
        return std::nullopt;
    return found->offset;
}

bool FBinaryObjectArchive::writeDefinition(const MetaClass* metaClass, std::int32_t tag)
{
    WrittenEntry entry;
    entry.pointer = metaClass;
    // The offset is taken before the tag goes out, since a later reference must lead to the tag
    // itself. The class is entered last, once its whole definition is written.
    if (!currentOffset(entry.offset) || !stream->writeInt32(tag) ||
        !stream->writeStr8(metaClass->persistentName) || !stream->writeInt16(metaClass->version) ||
        !written->add(entry))
        return writeFailed();
    return true;
}

bool FBinaryObjectArchive::writeClass(const MetaClass* metaClass)
{
    if (const std::optional<std::int32_t> offset = writtenOffset(metaClass))
        return stream->writeInt32(static_cast<std::uint32_t>(*offset) | kClassReference) || writeFailed();
    // The walk can stop at the first base already written, because that base's own bases were
    // written along with it. For C derived from B derived from A, all new, the stream gets -2 B,
    // -2 A, -1 C; a later D derived from B adds only -1 D.
    for (const MetaClass* base = metaClass->parent; base && !writtenOffset(base); base = base->parent)
        if (!writeDefinition(base, kBaseClassTag))
            return false;
    return writeDefinition(metaClass, kNewClassTag);
}

bool FBinaryObjectArchive::writeObject(CmObject* object, bool shared)
{
    if (!writing || status() != kOk)
        return false;
    if (!object)
        return stream->writeInt32(std::int32_t{0}) || writeFailed();
    if (shared)
        if (const std::optional<std::int32_t> offset = writtenOffset(object))
            return stream->writeInt32(*offset) || writeFailed();
    if (!writeClass(object->metaClass()))
        return false;
    // The size field, filled in once the data is written.
    WrittenEntry entry;
    // A shared object is known by the offset of its size field. A class tag stands before that
    // field, so the offset is at least 4 and cannot be taken for the null tag 0.
    entry.pointer = object;
    if (!currentOffset(entry.offset) || !stream->writeInt32(std::int32_t{0}))
        return writeFailed();
    const std::int64_t dataStart = stream->tell();
    // Entered before writeBinary runs, so an object that meets itself again as shared inside its
    // own data becomes a reference instead of an endless recursion.
    if (shared && !written->add(entry))
        return writeFailed();
    if (!object->writeBinary(*this))
        return fail(kEntryUnreadable);
    // Catches a nested write that failed without writeBinary reporting it.
    if (status() != kOk)
        return false;
    const std::int64_t end = stream->tell();
    if (end - dataStart > INT32_MAX)
        return fail(kEntryUnreadable);
    // The size goes into the four bytes before the data, then the stream returns to the end for
    // the next record. With data from 120 to 150, 30 is written at 116. This needs a stream that
    // can seek while writing.
    if (stream->seek(dataStart - 4, 0) != dataStart - 4 ||
        !stream->writeInt32(static_cast<std::int32_t>(end - dataStart)) || stream->seek(end, 0) != end)
        return writeFailed();
    return true;
}

bool FBinaryObjectArchive::writeClassRecord(const MetaClass* metaClass)
{
    if (!writing || status() != kOk || !metaClass)
        return false;
    return writeClass(metaClass) && (stream->writeInt32(std::int32_t{0}) || writeFailed());
}

bool FBinaryObjectArchive::readDefinition(std::int32_t offset, std::int32_t nameFailure, ClassEntry& entry)
{
    const std::unique_ptr<char[]> name(stream->readStr8());
    if (!name)
        return fail(nameFailure);
    std::int16_t version = 0;
    if (!stream->readInt16(version))
        return fail(kEntryUnreadable);
    entry.offset = offset;
    entry.metaClass = ClassFactory::instance()->findByName(name.get());
    // A class the registry does not know is kept, so references to it can
    // be skipped as well.
    entry.version = entry.metaClass ? version : std::int16_t{-1};
    if (classes->contains(entry) || !classes->add(entry))
        return fail(kEntryUnreadable);
    return true;
}

bool FBinaryObjectArchive::findClass(std::int32_t offset, std::int32_t referencingOffset, ClassEntry& entry)
{
    ClassEntry key;
    key.offset = offset;
    const ClassEntry* found = classes->lookup(key);
    if (found != classes->getDefault())
    {
        entry = *found;
        return true;
    }
    // The definition lay in data that was skipped: read it where it stands.
    // It must lie before the reference, so a damaged file cannot send the
    // reader forward or in circles.
    if (offset >= referencingOffset)
        return fail(kEntryUnreadable);
    // The caller has already read the data size, so the stream stands at the object's data and
    // must be back there before this returns.
    const std::int64_t back = stream->tell();
    std::int32_t tag = 0;
    if (stream->seek(baseOffset + offset, 0) != baseOffset + offset || !stream->readInt32(tag) ||
        (tag != kNewClassTag && tag != kBaseClassTag))
        return fail(kEntryUnreadable);
    if (!readDefinition(offset, tag == kBaseClassTag ? kWrongClass : kEntryUnreadable, entry))
        return false;
    return stream->seek(back, 0) == back || fail(kEntryUnreadable);
}

bool FBinaryObjectArchive::readHeader(Header& header)
{
    for (;;)
    {
        std::int32_t offset = 0;
        if (!currentOffset(offset) || !stream->readInt32(header.tag))
            return fail(kEntryUnreadable);
        // Base definitions only fill the class table; the loop goes on to the tag that decides the
        // record, and offset then belongs to that tag.
        if (header.tag == kBaseClassTag)
        {
            ClassEntry base;
            if (!readDefinition(offset, kWrongClass, base))
                return false;
            continue;
        }
        if (header.tag >= 0)
            return true;
        if (header.tag == kNewClassTag && !readDefinition(offset, kEntryUnreadable, header.classEntry))
            return false;
        // The size is read before the class is looked up, because findClass may move the stream
        // and comes back to where it was called.
        if (!stream->readInt32(header.dataSize) || header.dataSize < 0)
            return fail(kEntryUnreadable);
        // Clearing the top bit leaves the offset of the definition: tag 0x80000028 refers to
        // offset 40.
        const auto classOffset =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(header.tag) & ~kClassReference);
        if (header.tag != kNewClassTag && !findClass(classOffset, offset, header.classEntry))
            return false;
        header.dataStart = stream->tell();
        return true;
    }
}

bool FBinaryObjectArchive::skipTo(std::int64_t position)
{
    return stream->tell() == position || stream->seek(position, 0) == position || fail(kEntryUnreadable);
}

CmObject* FBinaryObjectArchive::readReference(std::int32_t offset, const char* expectedClass)
{
    ObjectEntry key;
    key.offset = offset;
    const ObjectEntry* found = objects->lookup(key);
    // An offset never entered and an object discarded after a failed reading both show as a null
    // object here, and both end the reading.
    if (!found->object)
        return fail(kEntryUnreadable), nullptr;
    if (expectedClass && !found->object->isTypeOf(expectedClass, true))
        return fail(kWrongClass), nullptr;
    found->object->addRef();
    return found->object;
}

CmObject* FBinaryObjectArchive::readObject(const char* expectedClass, bool shared)
{
    if (writing || status() != kOk)
        return nullptr;
    Header header;
    if (!readHeader(header))
        return nullptr;
    if (header.tag == 0)
        return nullptr;
    if (header.tag > 0)
        return readReference(header.tag, expectedClass);

    // Added in 64 bits, so a size near INT32_MAX cannot overflow.
    const std::int64_t dataEnd = header.dataStart + header.dataSize;
    const MetaClass* metaClass = header.classEntry.metaClass;
    if (!metaClass)
    {
        // Unknown classes read as no object.
        skipTo(dataEnd);
        return nullptr;
    }
    CmObject* object = createObjectOf(metaClass, expectedClass);
    if (!object)
        return nullptr;
    ObjectEntry entry;
    // The same key the writer recorded, the offset of the size field four bytes before the data:
    // with the archive starting at 100 and data at 130, it is 26.
    entry.offset = static_cast<std::int32_t>(header.dataStart - 4 - baseOffset);
    entry.object = object;
    if (shared)
    {
        // Entered before the data is read, so that records nested in it can already refer to this
        // object.
        if (!objects->add(entry))
        {
            object->release();
            return fail(kEntryUnreadable), nullptr;
        }
        // One reference belongs to the table, the other goes to the caller.
        object->addRef();
    }
    // Nested records set version to that of their own class; restoring it lets the outer object go
    // on reading with its own version.
    const std::int16_t saved = version;
    version = header.classEntry.version;
    const bool read = readObjectData(object);
    version = saved;
    if (!read)
    {
        // Two references have to go: discardObject gives up the table's, the release after it the
        // caller's.
        if (shared)
            discardObject(object);
        object->release();
        fail(kObjectUnreadable);
        skipTo(dataEnd);
        return nullptr;
    }
    // Whatever the object left unread is passed over, so the next record is found even if the
    // class reads less than was stored.
    skipTo(dataEnd);
    return object;
}

void FBinaryObjectArchive::discardObject(CmObject* object)
{
    // Found by the object, not by its offset: a record read a second time,
    // after the reader before it ran past its data, shares its offset with
    // the first reading.
    for (std::int32_t i = objects->count() - 1; i >= 0; --i)
    {
        ObjectEntry* entry = objects->at(i);
        if (entry->object != object)
            continue;
        entry->object = nullptr;
        // The pointer is kept only while counted references hold the object alive; without them it
        // would dangle once the caller lets go.
        if (entry->extraReferences > 0)
            entry->retained = object;
        object->release();
        return;
    }
}

const MetaClass* FBinaryObjectArchive::readClassRecord()
{
    if (writing || status() != kOk)
        return nullptr;
    Header header;
    if (!readHeader(header))
        return nullptr;
    if (header.tag >= 0)
        return fail(kWrongClass), nullptr;
    // Unlike in readObject, the version stays set after the call. For an unknown class it is -1
    // and the result is null, with no failure recorded.
    version = header.classEntry.version;
    skipTo(header.dataStart + header.dataSize);
    return header.classEntry.metaClass;
}

std::int16_t FBinaryObjectArchive::getClassVersion(const char* className)
{
    if (!classes || !className)
        return 0;
    for (std::int32_t i = 0; i < classes->count(); ++i)
    {
        const ClassEntry* entry = classes->at(i);
        // Compares className, whereas the stream holds persistentName. Unknown classes have no
        // metaClass and are passed over.
        if (entry->metaClass && std::strcmp(entry->metaClass->className, className) == 0)
            return entry->version;
    }
    return 0;
}

bool FBinaryObjectArchive::addReference(CmObject* object)
{
    if (!objects || !object)
        return false;
    for (std::int32_t i = objects->count() - 1; i >= 0; --i)
    {
        // Searched from the highest offset down. An object read as not shared, or discarded since,
        // is not in the table and gives false.
        ObjectEntry* entry = objects->at(i);
        if (entry->object == object)
        {
            object->addRef();
            ++entry->extraReferences;
            return true;
        }
    }
    return false;
}
