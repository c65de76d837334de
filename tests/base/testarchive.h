#pragma once

// An object archive for the tests of binary forms, over a MemoryStream.
//
// TestArchive writes each object as an int32 tag: 0 for null, n > 0 for the
// n-th shared object written before, -1 for a new object followed by its
// class name (a counted 8-bit text) and its own data. It reads objects back through the
// class registry. It stands in for the framework's archives, whose record
// formats are their own; the tests look at the bytes the objects write
// around these records.

#include "base/classfactory.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/sharedref.h"

#include "memorystream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TestArchive : public FObjectArchive
{
public:
    TestArchive(FStream* stream, bool writing) : FObjectArchive(stream, writing) {}
    ~TestArchive() override
    {
        for (CmObject* object : shared)
            if (!writing && object)
                object->release();
    }

    using FObjectArchive::readObject;
    using FObjectArchive::writeObject;

    bool writeObject(CmObject* object, bool isShared) override
    {
        if (status() != kOk)
            return false;
        if (!object)
            return stream->writeInt32(std::int32_t{0});
        if (isShared)
            for (std::size_t i = 0; i < shared.size(); ++i)
                if (shared[i] == object)
                    return stream->writeInt32(static_cast<std::int32_t>(i + 1));
        if (!stream->writeInt32(std::int32_t{-1}) || !stream->writeStr8(object->metaClass()->className))
            return fail(kEntryUnreadable);
        if (isShared)
            shared.push_back(object);
        if (!object->writeBinary(*this))
            return fail(kEntryUnreadable);
        return true;
    }

    CmObject* readObject(const char* expectedClass, bool isShared) override
    {
        std::int32_t tag = 0;
        if (writing || status() != kOk)
            return nullptr;
        if (!stream->readInt32(tag))
            return fail(kEntryUnreadable), nullptr;
        if (tag == 0)
            return nullptr;
        if (tag > 0)
        {
            if (static_cast<std::size_t>(tag) > shared.size() || !shared[tag - 1])
                return fail(kEntryUnreadable), nullptr;
            CmObject* object = shared[tag - 1];
            if (expectedClass && !object->isTypeOf(expectedClass, true))
                return fail(kWrongClass), nullptr;
            object->addRef();
            return object;
        }
        std::unique_ptr<char[]> name(stream->readStr8());
        CmObject* object = nullptr;
        if (name)
        {
            SharedRef<FUnknown> created(ClassFactory::instance()->createByName(name.get()));
            object = castToCmObject(QueryPtr<FObject>(created));
            if (object)
                object->addRef();
        }
        if (!object)
            return fail(kEntryUnreadable), nullptr;
        if (expectedClass && !object->isTypeOf(expectedClass, true))
        {
            object->release();
            return fail(kWrongClass), nullptr;
        }
        if (isShared)
            shared.push_back(object);
        if (!object->readBinary(*this))
        {
            if (isShared)
                shared.back() = nullptr;
            object->release();
            return fail(kObjectUnreadable), nullptr;
        }
        if (isShared)
            object->addRef(); // one for the caller, one the table releases
        return object;
    }

    // Objects in the order the archive first met them when shared.
    std::vector<CmObject*> shared;

    // A class alone: the tag -1 and its name.
    bool writeClassRecord(const MetaClass* metaClass) override
    {
        if (!stream->writeInt32(std::int32_t{-1}) || !stream->writeStr8(metaClass->className))
            return fail(kEntryUnreadable);
        return true;
    }

    const MetaClass* readClassRecord() override
    {
        std::int32_t tag = 0;
        if (!stream->readInt32(tag) || tag != -1)
            return fail(kEntryUnreadable), nullptr;
        std::unique_ptr<char[]> name(stream->readStr8());
        if (!name)
            return fail(kWrongClass), nullptr;
        return ClassFactory::instance()->findByName(name.get());
    }
};

// The record the test archive writes for one object, as hex pairs.
inline std::string recordOf(CmObject* object)
{
    MemoryStream stream;
    TestArchive archive(&stream, true);
    archive.writeObject(object, false);
    return stream.hex();
}
