#pragma once

// FFileIteratorUrlWrapper: lists a folder of a mounted archive as archive
// paths. It wraps the archive file system's own iterator over the folder
// inside the archive and puts the archive's root ("name:\ID") in front of
// every path it hands out. Made by FArchiveManager::newIterator.

#include "base/fstring.h"
#include "files/ffileiterator.h"

class FNPath;

class FFileIteratorUrlWrapper : public FFileIterator
{
public:
    DECLARE_CMOBJECT_CLASS(FFileIteratorUrlWrapper, FFileIterator)

    // Counts the inner folder; takes over the inner iterator.
    FFileIteratorUrlWrapper(FPath* innerFolder, const ConstString& rootText, FFileIterator* innerIterator);
    ~FFileIteratorUrlWrapper() override;
    FFileIteratorUrlWrapper(const FFileIteratorUrlWrapper&) = delete;
    FFileIteratorUrlWrapper& operator=(const FFileIteratorUrlWrapper&) = delete;

    FPath* current() override;
    FPath* next() override;
    // Does nothing: the listing is not started again.
    void rewind() override {}
    CmObject* clone() const override { return nullptr; }

private:
    FPath* wrap(FPath* item);

    FNPath* currentPath; // owned, reused for every item
    String rootText;
    FFileIterator* innerIterator; // owned
};
