#pragma once

// FObjectArchive: the archive that CmObject::readBinary and writeBinary
// receive. It carries the stream, the direction, a status code and, while an
// object reads itself, the stored version of its class; its concrete kinds
// decide how whole objects are written and read (class records, references
// to objects stored before).
//
// Objects write their own fields through the stream's streamer and their
// member objects through writeObject and readObject. Once the status is not
// 0 it stays so: writing stops at once, and readers stop at their next check.

#include <cstdint>

class CmObject;
class FStream;
class MetaClass;

class FObjectArchive
{
public:
    // Status codes.
    static constexpr std::int32_t kOk = 0;
    // An object's readBinary failed; its stored data was skipped.
    static constexpr std::int32_t kObjectUnreadable = -97;
    // The stream ended or held an entry that cannot be resolved; when
    // writing, an object's writeBinary failed.
    static constexpr std::int32_t kEntryUnreadable = -98;
    // The stream reports itself invalid.
    static constexpr std::int32_t kStreamInvalid = -99;
    // A class name could not be read, or an object is not of the class the
    // caller expects.
    static constexpr std::int32_t kWrongClass = -100;

    // The archive neither counts nor closes the stream.
    FObjectArchive(FStream* stream, bool writing) : stream(stream), writing(writing) {}
    FObjectArchive(const FObjectArchive&) = delete;
    FObjectArchive& operator=(const FObjectArchive&) = delete;
    virtual ~FObjectArchive() = default;

    // The shared forms: an object met twice is stored once and referred to.
    [[nodiscard]] virtual CmObject* readObject(const char* expectedClass)
    {
        return readObject(expectedClass, true);
    }
    [[nodiscard]] virtual bool writeObject(CmObject* object) { return writeObject(object, true); }
    // Writes an object (null included) with its class; false when the
    // archive failed or fails on it.
    [[nodiscard]] virtual bool writeObject(CmObject* object, bool shared) = 0;
    // Reads an object written by writeObject: a new object, or one read
    // before with a reference added, owned by the caller. Null for a null
    // object, an unknown class, and on failure (the status tells). A non-null
    // expected class name refuses objects not of that class or a subclass.
    [[nodiscard]] virtual CmObject* readObject(const char* expectedClass, bool shared) = 0;
    // Reads a shared object that the caller holds as a part of itself: an
    // element of a container that counts its elements, the object of an
    // attribute value, a member that copies of the caller copy with it. As
    // readObject(expectedClass, true), except that an object which would
    // then contain itself is refused (null, kEntryUnreadable): the caller
    // itself, or an object still being read that holds the caller through a
    // chain of such parts. Stored data can name those, since objects are
    // registered before their data is read; copying, writing or walking an
    // object that contains itself would never end.
    [[nodiscard]] CmObject* readContainedObject(const char* expectedClass);
    // While an object reads itself: the stored version of its class.
    virtual std::int16_t getVersion() { return version; }
    // The stored version of a class met so far while reading, for a class
    // that reads the versions of its base classes; 0 when none is known.
    virtual std::int16_t getClassVersion(const char* className)
    {
        (void)className;
        return 0;
    }
    // Counts one more reference to an object this archive read, released
    // when the archive goes; false when the archive did not read it.
    virtual bool addReference(CmObject* object)
    {
        (void)object;
        return false;
    }
    // Writes a class as it precedes an object, with no object data.
    [[nodiscard]] virtual bool writeClassRecord(const MetaClass* metaClass) = 0;
    // Reads what writeClassRecord wrote: the class record, or null for a
    // class the registry does not know or on failure (the status tells).
    // getVersion then answers the stored version. Nothing is created.
    [[nodiscard]] virtual const MetaClass* readClassRecord() = 0;

    // The status code; a stream that reports itself invalid turns a 0 into
    // kStreamInvalid.
    std::int32_t status();
    // Clears the status, for a reader that skips an entry it could not read
    // and goes on with the next.
    void resetStatus() { statusCode = kOk; }

    FStream* const stream;
    const bool writing;

protected:
    // Records the first failure; later ones keep it. Returns false, so a
    // failing operation can end with `return fail(code);`.
    bool fail(std::int32_t code)
    {
        if (statusCode == kOk)
            statusCode = code;
        return false;
    }

    // Lets the object read its data. Objects hold objects as deep as the
    // stream says; past kMaxNesting levels the data counts as unreadable, so
    // a crafted stream cannot exhaust the stack. The concrete archives read
    // every object's data through here, which is how readContainedObject
    // knows the objects still being read.
    bool readObjectData(CmObject* object);

    static constexpr int kMaxNesting = 256;

    // Creates an object of a class read from the stream, to be filled by
    // readObjectData. An abstract class (its data cannot be skipped) fails
    // with kEntryUnreadable; an object of another class than the caller
    // expects is never handed out (kWrongClass).
    CmObject* createObjectOf(const MetaClass* metaClass, const char* expectedClass);

    std::int32_t statusCode = kOk;
    std::int16_t version = 0;

private:
    // True when holding object as a part of the innermost object being read
    // would make object contain itself.
    bool wouldContainItself(const CmObject* object) const;

    // An object whose data is being read, and whether the object around it
    // reads it as a part of itself (readContainedObject).
    struct OpenObject
    {
        const CmObject* object = nullptr;
        bool contained = false;
    };

    // The objects being read, outermost first.
    OpenObject openObjects[kMaxNesting];
    int nesting = 0;
    // Set by readContainedObject for the object its readObject reads.
    bool readingContained = false;
};
