#pragma once

// FBinaryObjectArchive: the archive of binary object files. Every object is
// preceded by its class, every class name is stored once, objects written
// twice as shared are stored once and referred to, and a reader skips the
// objects of classes it does not know.
//
// An object record begins with an int32 tag (offsets count from the
// stream position at which the archive was made):
//
//   0                  null object
//   n > 0              the object stored earlier whose size field is at n
//   -2                 a base class: str8 name, int16 version; then the next
//                      tag of the same record
//   -1                 the object's class, first met: str8 name, int16
//                      version, then the object part
//   0x80000000 + m     the class defined earlier by the tag at offset m,
//                      then the object part
//
// The object part is an int32 size d and the d bytes the object's
// writeBinary wrote, nested object records included. When a class is
// written for the first time, its bases not written yet are defined first
// as -2 entries, direct base first.
//
// The reader holds one reference to every shared object it read until it is
// destroyed, so a later reference always finds a live object. Damaged input
// never sizes an allocation: the tables grow with the records actually read,
// a negative data size or a reference to an offset not read before ends the
// reading, and a class reference may only point back into what was read.

#include "base/fobjectarchive.h"

#include "base/ffiletype.h"
#include "base/thashtable.h"
#include "base/torderedarray.h"

#include <cstdint>
#include <optional>

class FBinaryObjectArchive : public FObjectArchive
{
public:
    // Reads or writes from the stream's current position on.
    FBinaryObjectArchive(FStream* stream, bool writing);
    // Releases the references the reader holds.
    ~FBinaryObjectArchive() override;

    using FObjectArchive::readObject;
    using FObjectArchive::writeObject;

    // False once the archive failed (the status tells) or on a reader.
    [[nodiscard]] bool writeObject(CmObject* object, bool shared) override;
    // Null for a null object, for a class the registry does not know (its
    // data is skipped and the status stays 0) and on failure.
    [[nodiscard]] CmObject* readObject(const char* expectedClass, bool shared) override;
    // The version stored with the class of that name among the classes read
    // so far; 0 when it did not occur.
    std::int16_t getClassVersion(const char* className) override;
    // Takes one more reference to an object this archive read, released
    // when the archive goes.
    bool addReference(CmObject* object) override;
    // The class (and its unwritten bases) followed by a data size of 0.
    [[nodiscard]] bool writeClassRecord(const MetaClass* metaClass) override;
    // Reads a class header with its data size and skips the data; getVersion
    // then answers the stored version.
    [[nodiscard]] const MetaClass* readClassRecord() override;

    // The type of binary object files: "Velmorant BIN File", Mac type
    // "DATA", extension and second extension "bin".
    static const FFileType& fileType();

    static constexpr std::int32_t kBaseClassTag = -2;
    static constexpr std::int32_t kNewClassTag = -1;
    static constexpr std::uint32_t kClassReference = 0x80000000u;

private:
    struct ObjectEntry
    {
        std::int32_t offset = 0;
        // Null once the object's reading failed: later references find
        // nothing.
        CmObject* object = nullptr;
        std::int32_t extraReferences = 0;
        // A failed object that addReference counted references to, kept
        // until the archive goes.
        CmObject* retained = nullptr;

        bool operator<(const ObjectEntry& other) const { return offset < other.offset; }
        bool operator==(const ObjectEntry& other) const { return offset == other.offset; }
    };

    struct ClassEntry
    {
        std::int32_t offset = 0;
        const MetaClass* metaClass = nullptr;
        std::int16_t version = 0;

        bool operator<(const ClassEntry& other) const { return offset < other.offset; }
        bool operator==(const ClassEntry& other) const { return offset == other.offset; }
    };

    // An object or class record written, by its address.
    struct WrittenEntry
    {
        const void* pointer = nullptr;
        std::int32_t offset = 0;

        bool operator==(const WrittenEntry& other) const { return pointer == other.pointer; }
        static std::int32_t hash(const WrittenEntry* entry, std::int32_t bucketCount);
    };

    // What precedes an object's data.
    struct Header
    {
        std::int32_t tag = 0;
        ClassEntry classEntry; // for a class tag
        std::int32_t dataSize = 0;
        std::int64_t dataStart = 0; // stream position of the data
    };

    // The stream position as an offset in the file; false when the position
    // lies before the start or too far to be told by a tag.
    bool currentOffset(std::int32_t& offset);
    bool writeFailed();
    // The offset under which something was written; none when it was not.
    // 0 is an offset like any other: the first class of a file stands there.
    std::optional<std::int32_t> writtenOffset(const void* pointer);
    // Writes the class tag with the definitions of its unwritten bases.
    bool writeClass(const MetaClass* metaClass);
    bool writeDefinition(const MetaClass* metaClass, std::int32_t tag);

    bool readHeader(Header& header);
    // Reads a definition's name and version and enters it at its offset.
    bool readDefinition(std::int32_t offset, std::int32_t nameFailure, ClassEntry& entry);
    // The definition at offset m, read where it stands when it was not met.
    bool findClass(std::int32_t offset, std::int32_t referencingOffset, ClassEntry& entry);
    CmObject* readReference(std::int32_t offset, const char* expectedClass);
    // Takes a shared object whose reading failed out of reach of later
    // references and gives up the archive's own reference to it.
    void discardObject(CmObject* object);
    bool skipTo(std::int64_t position);

    std::int64_t baseOffset;
    TOrderedArray<ObjectEntry>* objects = nullptr;
    TOrderedArray<ClassEntry>* classes = nullptr;
    THashTable<WrittenEntry>* written = nullptr;
};
