#pragma once

// FNFileIterator: lists one folder of the native file system with the
// system's find functions. Each entry comes as the iterator's own FNPath,
// overwritten at every step, with its type (folder, shell link for a name
// ending in ".lnk", file), hidden flag, listed size and file type (by
// extension, without reading the file). "." and ".." are never listed. A
// folder that cannot be listed gives no entry.

#include "files/ffileiterator.h"
#include "files/fnpath.h"

#include <cstdint>
#include <memory>

struct WIN32_FIND_DATAW;

class FNFileIterator : public FFileIterator
{
public:
    DECLARE_CMOBJECT_CLASS(FNFileIterator, FFileIterator)

    // Lists folder, which must be an FNPath (else the iterator is done at
    // once); flags are kept, not interpreted.
    FNFileIterator(FPath* folder, std::int32_t flags);
    FNFileIterator(const FNFileIterator& other);
    ~FNFileIterator() override;

    FPath* current() override;
    FPath* next() override;
    void rewind() override;
    CmObject* clone() const override { return new FNFileIterator(*this); }

private:
    void closeSearch();

    FNPath entry;
    std::int32_t flags;
    FNPath* nativeFolder = nullptr;
    HANDLE find = nullptr;
    std::unique_ptr<WIN32_FIND_DATAW> findData;
    bool done = true;
    bool found = false;
};
