/*
 * Stores object graphs by giving classes and shared objects numbers as they first appear, then
 * writing the number instead of repeating them. The writer looks numbers up by address in a
 * dictionary; the reader rebuilds the same numbering by appending to a table. Both sides must
 * therefore register in the same order, class first, then the object, then whatever its data
 * holds. The reader must also pass the same shared flag as the writer, since an unshared object
 * takes no number.
 */
#include "base/fobjectstreamarchive.h"

#include "base/classfactory.h"
#include "base/cmbtreedictionary.h"
#include "base/findex.h"
#include "base/fpointer.h"
#include "base/fstream.h"

#include <memory>

FObjectStreamArchive::FObjectStreamArchive(FStream* stream, bool writing) : FObjectArchive(stream, writing)
{
    if (writing)
    {
        writeTable = new CmBTreeDictionary(3);
        // The FPointer and FIndex pairs made in registerObject are kept by nobody else, so the
        // dictionary has to own them.
        writeTable->setOwnership(CmContainer::kOwning);
    }
    else
    {
        readTable = new TArray<Entry>(kTableGrowth, kTableGrowth);
        // Numbers start at 1, so an empty entry fills place 0 and entry n sits at index n.
        readTable->add(Entry());
    }
}

FObjectStreamArchive::~FObjectStreamArchive()
{
    if (readTable)
        for (std::int32_t i = 0; i < readTable->count(); ++i)
            if (CmObject* object = readTable->at(i)->object)
                object->release();
    delete readTable;
    delete writeTable;
}

bool FObjectStreamArchive::writeFailed()
{
    // Called for its effect: an invalid stream sets kStreamInvalid here, and the fail below then
    // keeps that code.
    status();
    return fail(kEntryUnreadable);
}

std::int32_t FObjectStreamArchive::indexOfObject(const void* address)
{
    if (!writeTable)
        return 0;
    FPointer key(address);
    const auto* index = static_cast<const FIndex*>(writeTable->getValue(&key));
    return index ? index->index : 0;
}

// Only the address is remembered, without a reference. An object written as shared must outlive
// the writing, or a new object at the same address would be taken for it.
std::int32_t FObjectStreamArchive::registerObject(const void* address)
{
    const std::int32_t index = nextIndex++;
    if (writeTable)
        writeTable->add(new FPointer(address), new FIndex(index));
    return index;
}

bool FObjectStreamArchive::writeClass(const MetaClass* metaClass)
{
    if (!writing || status() != kOk || !metaClass)
        return false;
    if (const std::int32_t index = indexOfObject(metaClass))
        return stream->writeInt32(static_cast<std::uint32_t>(index) | kClassBit) || writeFailed();
    if (!stream->writeInt32(kMarkerNewClass) || !stream->writeStr8(metaClass->persistentName) ||
        !stream->writeInt16(metaClass->version))
        return writeFailed();
    // For two shared objects of one new class without nested objects, the class becomes 1 and the
    // objects 2 and 3. The second object is preceded by 0x80000001, and writing the first again
    // stores just 2.
    registerObject(metaClass);
    return true;
}

bool FObjectStreamArchive::writeObject(CmObject* object, bool shared)
{
    if (!writing || status() != kOk)
        return false;
    if (!object)
        return stream->writeInt32(std::int32_t{0}) || writeFailed();
    if (shared)
        if (const std::int32_t index = indexOfObject(object))
            return stream->writeInt32(index) || writeFailed();
    if (!writeClass(object->metaClass()))
        return false;
    // Registered before its data is written, so an object inside that points back to this one
    // stores its number instead of recursing without end.
    if (shared)
        registerObject(object);
    if (!object->writeBinary(*this))
        return fail(kEntryUnreadable);
    return status() == kOk;
}

bool FObjectStreamArchive::appendEntry(const Entry& entry)
{
    return readTable->add(entry) || fail(kEntryUnreadable);
}

const MetaClass* FObjectStreamArchive::readClass(std::int32_t& marker, std::uint16_t& version)
{
    version = 0;
    marker = 0;
    if (writing || status() != kOk)
        return nullptr;
    if (!stream->readInt32(marker))
        return fail(kEntryUnreadable), nullptr;
    if (marker == kMarkerNewClass)
    {
        const std::unique_ptr<char[]> name(stream->readStr8());
        if (!name)
            return nullptr;
        if (classFilter && !classFilter(name.get()))
            return fail(kWrongClass), nullptr;
        MetaClass* metaClass = ClassFactory::instance()->findByName(name.get());
        if (!stream->readInt16(version))
            return fail(kEntryUnreadable), nullptr;
        // A class the registry does not know still takes its number, which keeps later numbers in
        // step with the writer's.
        Entry entry;
        entry.version = version;
        entry.metaClass = metaClass;
        if (!appendEntry(entry))
            return nullptr;
        return metaClass;
    }
    // The class bit makes the marker negative: 0x80000005 with the bit cleared is entry 5.
    if (marker < 0)
    {
        // A number that names an object, or no entry at all, answers null.
        const Entry* entry =
            readTable->at(static_cast<std::int32_t>(static_cast<std::uint32_t>(marker) & ~kClassBit));
        version = entry->version;
        return entry->metaClass;
    }
    return nullptr;
}

const MetaClass* FObjectStreamArchive::readClassRecord()
{
    std::int32_t marker = 0;
    const MetaClass* metaClass = readClass(marker, currentVersion);
    // A null marker, an object number or an unknown class leaves the status at 0 in readClass;
    // where a class record is due, each is a failure.
    if (!metaClass && status() == kOk)
        fail(kEntryUnreadable);
    return metaClass;
}

CmObject* FObjectStreamArchive::readReference(std::int32_t marker, const char* expectedClass)
{
    CmObject* object = readTable->at(marker)->object;
    if (!object)
        return fail(kEntryUnreadable), nullptr;
    if (expectedClass && !object->isTypeOf(expectedClass, true))
        return fail(kWrongClass), nullptr;
    // The caller gets a reference of its own beside the one the table keeps.
    object->addRef();
    return object;
}

CmObject* FObjectStreamArchive::readNewObject(const MetaClass* metaClass, std::uint16_t version,
                                              const char* expectedClass, bool shared)
{
    // An abstract class creates nothing and leaves its data unread, so
    // nothing after it can be found: that ends the reading.
    CmObject* object = createObjectOf(metaClass, expectedClass);
    if (!object)
        return nullptr;
    // Kept as an index taken before the data is read, because nested reads append further entries
    // and the last one is then no longer this object's.
    std::int32_t slot = -1;
    if (shared)
    {
        Entry entry;
        entry.object = object;
        if (!appendEntry(entry))
        {
            object->release();
            return nullptr;
        }
        // The creation reference goes to the caller; this one belongs to the table.
        object->addRef();
        slot = readTable->count() - 1;
    }
    // Nested objects set their own version while they are read, so the outer object's version is
    // put back after each of them.
    const std::uint16_t saved = currentVersion;
    currentVersion = version;
    const bool read = readObjectData(object);
    currentVersion = saved;
    if (!read)
    {
        // Later references to it find an empty entry.
        if (slot >= 0)
        {
            readTable->at(slot)->object = nullptr;
            object->release();
        }
        object->release();
        return fail(kObjectUnreadable), nullptr;
    }
    return object;
}

CmObject* FObjectStreamArchive::readObject(const char* expectedClass, bool shared)
{
    std::int32_t marker = 0;
    std::uint16_t version = 0;
    const MetaClass* metaClass = readClass(marker, version);
    if (metaClass)
        return readNewObject(metaClass, version, expectedClass, shared);
    // Marker 0 is a stored null object and leaves the status at 0, which is how a caller tells it
    // from a failure.
    if (status() != kOk || marker == 0)
        return nullptr;
    if (marker > 0)
        return readReference(marker, expectedClass);
    // An unknown class name or a class number outside the table.
    return fail(kEntryUnreadable), nullptr;
}
