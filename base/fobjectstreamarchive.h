#pragma once

// FObjectStreamArchive: writes graphs of CmObjects into a stream and reads
// them back. Every object is preceded by an int32 marker:
//
//   0                  null object
//   n > 0              the shared object numbered n, written earlier
//   -1                 a class not written before: its name (writeStr8) and
//                      its version (uint16), then the object's own data
//   0x80000000 | n     the class numbered n, written earlier, then the data
//
// Classes and shared objects are numbered from 1 in the order in which they
// are first written, from one counter, so an object written twice as shared
// is stored once and comes back as one object.
//
// The reader holds a reference to every shared object it read until it is
// destroyed, so a later marker that names an object always finds it alive,
// even when the caller released the first answer. Markers that name a
// number outside the table, an entry of the other kind (a class where an
// object is due or the reverse) or a class the registry does not know end
// the reading with kEntryUnreadable: the data of such an object has no size,
// so nothing after it could be found.

#include "base/fobjectarchive.h"

#include "base/tarray.h"

#include <cstdint>

class CmBTreeDictionary;

class FObjectStreamArchive : public FObjectArchive
{
public:
    FObjectStreamArchive(FStream* stream, bool writing);
    ~FObjectStreamArchive() override;

    using FObjectArchive::readObject;
    using FObjectArchive::writeObject;

    // False once the archive failed (the status tells) or on an archive that
    // reads.
    [[nodiscard]] bool writeObject(CmObject* object, bool shared) override;
    [[nodiscard]] CmObject* readObject(const char* expectedClass, bool shared) override;
    // While an object reads itself: the version its class was written with.
    std::int16_t getVersion() override { return static_cast<std::int16_t>(currentVersion); }
    [[nodiscard]] bool writeClassRecord(const MetaClass* metaClass) override { return writeClass(metaClass); }
    [[nodiscard]] const MetaClass* readClassRecord() override;

    // Writes the class marker, with the name and version the first time.
    [[nodiscard]] bool writeClass(const MetaClass* metaClass);
    // Reads a marker. Answers the class it introduces or names, with its
    // stored version; null for a null or object marker (in marker), for a
    // class the registry does not know and on failure.
    [[nodiscard]] const MetaClass* readClass(std::int32_t& marker, std::uint16_t& version);
    // The version of the class whose object is reading itself (0 when
    // writing), for readBinary implementations that read older layouts.
    std::uint16_t classVersion() const { return currentVersion; }

    // Decides which classes a read may name: a class it refuses ends the
    // reading with kWrongClass before any object of it is made. For readers
    // of data from outside that expects only a few classes (the network
    // messenger).
    using ClassFilter = bool (*)(const char* className);
    void setClassFilter(ClassFilter filter) { classFilter = filter; }

    // The number given to an object or class already written, 0 when none.
    std::int32_t indexOfObject(const void* address);
    // Gives the address the next number.
    std::int32_t registerObject(const void* address);

private:
    static constexpr std::int32_t kMarkerNewClass = -1;
    static constexpr std::uint32_t kClassBit = 0x80000000u;
    static constexpr std::int32_t kTableGrowth = 4096;

    // Entry n of the read table: the class or the object numbered n.
    struct Entry
    {
        std::uint16_t version = 0;
        const MetaClass* metaClass = nullptr;
        CmObject* object = nullptr; // the archive holds a reference

        bool operator==(const Entry& other) const
        {
            return metaClass == other.metaClass && object == other.object;
        }
    };

    // A write failed: kStreamInvalid when the stream says so, else
    // kEntryUnreadable.
    bool writeFailed();
    // The object a positive marker names, checked against the expected class.
    CmObject* readReference(std::int32_t marker, const char* expectedClass);
    // A new object of the class, read from the data that follows.
    CmObject* readNewObject(const MetaClass* metaClass, std::uint16_t version, const char* expectedClass,
                            bool shared);
    bool appendEntry(const Entry& entry);

    std::uint16_t currentVersion = 0;
    ClassFilter classFilter = nullptr;
    std::int32_t nextIndex = 1;
    TArray<Entry>* readTable = nullptr;
    CmBTreeDictionary* writeTable = nullptr;
};
