#pragma once

// FFileIterator: lists the entries of one folder of a file system, as paths.
// The base lists nothing; the native file system's iterator is
// FNFileIterator. Made per listing by FFileSystem::newIterator and deleted
// by the caller. The iterator keeps a reference to its folder.

#include "base/cmobject.h"

class FPath;

class FFileIterator : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FFileIterator, CmObject)

    // Takes a reference to the folder (which may be null).
    explicit FFileIterator(FPath* folder = nullptr);
    FFileIterator(const FFileIterator& other);
    FFileIterator& operator=(const FFileIterator&) = delete;
    ~FFileIterator() override;

    // The entry at hand, or null. It belongs to the iterator and may change
    // at the next step: a caller that keeps it copies it.
    virtual FPath* current() { return nullptr; }
    // The entry at hand, then moves on; null at the end.
    virtual FPath* next() { return nullptr; }
    // Starts again.
    virtual void rewind() {}

    FPath* getFolder() const { return folder; }
    CmObject* clone() const override { return new FFileIterator(*this); }

protected:
    FPath* folder = nullptr;
};
