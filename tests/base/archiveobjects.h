#pragma once

// Objects for the archive tests.
//
// ArchiveItem ("ArchiveItem", version 1) stores its int32 value and notes the
// version its archive reported while it read itself. ArchiveNode
// ("ArchiveNode", version 2, derived from ArchiveItem) adds two member
// objects written as shared, so tests can build graphs in which parts are
// shared. ArchiveFailing ("ArchiveFailing") writes two bytes and refuses to
// read them back. ArchiveAbstract has a class record without a create
// function. Every instance is counted, so tests can see leaks and releases.

#include "base/cmobject.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"

#include <cstdint>

class ArchiveItem : public CmObject
{
public:
    DECLARE_CLASS_NAMES(ArchiveItem, CmObject)

    explicit ArchiveItem(std::int32_t value = 0) : value(value) { ++alive; }
    ~ArchiveItem() override { --alive; }

    bool writeBinary(FObjectArchive& archive) override { return archive.stream->writeInt32(value); }
    bool readBinary(FObjectArchive& archive) override
    {
        versionSeen = archive.getVersion();
        return archive.stream->readInt32(value);
    }
    const MetaClass* metaClass() const override { return &metaClassRecord; }

    // The current reference count, read without changing it.
    std::uint32_t references()
    {
        const std::uint32_t count = addRef();
        release();
        return count - 1;
    }

    std::int32_t value;
    std::int16_t versionSeen = -1;

    static inline int alive = 0;
    static inline MetaClass metaClassRecord{"ArchiveItem", createObject<ArchiveItem>, nullptr,
                                            &CmObject::metaClassRecord, 1};
};

class ArchiveNode : public ArchiveItem
{
public:
    DECLARE_CLASS_NAMES(ArchiveNode, ArchiveItem)

    explicit ArchiveNode(std::int32_t value = 0, CmObject* first = nullptr, CmObject* second = nullptr)
        : ArchiveItem(value), first(first), second(second)
    {
        if (first)
            first->addRef();
        if (second)
            second->addRef();
    }
    ~ArchiveNode() override
    {
        if (first)
            first->release();
        if (second)
            second->release();
    }

    bool writeBinary(FObjectArchive& archive) override
    {
        return ArchiveItem::writeBinary(archive) && archive.writeObject(first) && archive.writeObject(second);
    }
    bool readBinary(FObjectArchive& archive) override
    {
        if (!ArchiveItem::readBinary(archive))
            return false;
        first = archive.readObject("ArchiveItem");
        second = archive.readObject("ArchiveItem");
        return archive.status() == FObjectArchive::kOk;
    }
    const MetaClass* metaClass() const override { return &metaClassRecord; }

    CmObject* first;
    CmObject* second;

    static inline MetaClass metaClassRecord{"ArchiveNode", createObject<ArchiveNode>, nullptr,
                                            &ArchiveItem::metaClassRecord, 2};
};

class ArchiveFailing : public CmObject
{
public:
    DECLARE_CLASS_NAMES(ArchiveFailing, CmObject)

    bool writeBinary(FObjectArchive& archive) override { return archive.stream->writeInt16(std::int16_t{7}); }
    bool readBinary(FObjectArchive&) override { return false; }
    const MetaClass* metaClass() const override { return &metaClassRecord; }

    static inline MetaClass metaClassRecord{"ArchiveFailing", createObject<ArchiveFailing>, nullptr,
                                            &CmObject::metaClassRecord};
};

class ArchiveAbstract : public ArchiveItem
{
public:
    DECLARE_CLASS_NAMES(ArchiveAbstract, ArchiveItem)

    const MetaClass* metaClass() const override { return &metaClassRecord; }

    static inline MetaClass metaClassRecord{"ArchiveAbstract", nullptr, nullptr,
                                            &ArchiveItem::metaClassRecord};
};
