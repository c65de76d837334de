#pragma once

// FFileArchiveIterator: lists the children of one folder of an archive's
// tree as paths inside the archive, leaving out removed entries. The folder
// node belongs to the archive's tree: the iterator must not outlive it (the
// archive closing).

#include "files/ffileiterator.h"

class FFileArchiveNode;

class FFileArchiveIterator : public FFileIterator
{
public:
    DECLARE_CMOBJECT_CLASS(FFileArchiveIterator, FFileIterator)

    FFileArchiveIterator(FFileArchiveNode* folderNode, FPath* folderPath);
    ~FFileArchiveIterator() override;
    FFileArchiveIterator(const FFileArchiveIterator&) = delete;
    FFileArchiveIterator& operator=(const FFileArchiveIterator&) = delete;

    FPath* current() override;
    FPath* next() override;
    void rewind() override;
    CmObject* clone() const override { return nullptr; }

private:
    FFileArchiveNode* folderNode;
    FFileArchiveNode* at = nullptr; // the item last handed out
    bool started = false;
    FPath* item; // owned, rebuilt on each step
};
