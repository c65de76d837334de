#pragma once

// The folder listing as a component: an object made by the class ID of
// IFileIterator that lists a folder through the global file system and
// hands out each entry's IPath.

#include "base/fobject.h"
#include "files/ipath.h"

#include <cstdint>
#include <memory>

class FFileIterator;

class IFileIterator : public FUnknown
{
public:
    static constexpr FUID iid{0x0E02C7B9, 0xED1D4612, 0xAEFCDB68, 0x382D04ED};

    // Lists the folder (any interface of a path object). 0, E_INVALIDARG
    // for something that is no path, E_FAIL when no listing can be made.
    virtual std::int32_t open(FUnknown* folder, std::int32_t flags) = 0;
    // The next entry's IPath, borrowed until the next call; null at the end.
    virtual IPath* next() = 0;
    // 0, or E_UNEXPECTED before open.
    virtual std::int32_t rewind() = 0;
};

class FileIteratorObject : public FObject, public IFileIterator
{
public:
    FileIteratorObject();
    ~FileIteratorObject() override;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }

    std::int32_t open(FUnknown* folder, std::int32_t flags) override;
    IPath* next() override;
    std::int32_t rewind() override;

private:
    std::unique_ptr<FFileIterator> iterator;
};
