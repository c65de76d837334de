#pragma once

// FResourceEntry: a folder or file of a resource archive (FResourceArchive),
// with the fields of its directory record: the record flags, where its
// bytes lie in the archive file, how many are stored and how many they
// decompress to, and its name.

#include "files/ffilearchivenode.h"

#include <cstdint>

class FResourceEntry : public FFileArchiveNode
{
public:
    DECLARE_CMOBJECT_CLASS(FResourceEntry, FFileArchiveNode)

    // Record flags.
    static constexpr std::int32_t kFolder = 0x1;
    static constexpr std::int32_t kFile = 0x2;
    static constexpr std::int32_t kCompressed = 0x4;
    static constexpr std::int32_t kUtf8Name = 0x8;

    explicit FResourceEntry(bool isFolder = false) : entryFlags(isFolder ? kFolder : kFile) {}
    FResourceEntry(const FResourceEntry& other) = default;

    bool isFolder() const override { return (entryFlags & kFolder) != 0; }
    void getName(String& out) const override { out.assign(name); }
    void getDisplayName(String& out) const override { out.assign(name); }
    void setName(const ConstString& newName) override { name.assign(newName); }
    std::int64_t getOffset() const override { return offset; }
    std::int64_t getSize() const override { return storedSize; }
    std::int64_t getUncompressedSize() const override { return uncompressedSize; }

    CmObject* clone() const override { return new FResourceEntry(*this); }

    std::int32_t entryFlags;
    std::int64_t offset = 0;
    std::int64_t storedSize = 0;
    std::int64_t uncompressedSize = 0;
    FString name;
};
