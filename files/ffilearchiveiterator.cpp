/*
 * Walks a folder node's children along their sibling links and hands out one path object that is
 * rewritten at each step, so a caller who wants to keep a path must clone it before the next call.
 */
#include "files/ffilearchiveiterator.h"

#include "files/ffilearchivenode.h"
#include "files/fpath.h"

MetaClass FFileArchiveIterator::metaClassRecord("FFileArchiveIterator", nullptr, nullptr,
                                                &FFileIterator::metaClassRecord);

FFileArchiveIterator::FFileArchiveIterator(FFileArchiveNode* folderNode, FPath* folderPath)
    : FFileIterator(folderPath), folderNode(folderNode), item(new FPath)
{
}

FFileArchiveIterator::~FFileArchiveIterator()
{
    item->release();
}

FPath* FFileArchiveIterator::current()
{
    return at ? item : nullptr;
}

FPath* FFileArchiveIterator::next()
{
    // After the last child the position is null while started stays true, so further calls keep
    // giving null until rewind.
    FFileArchiveNode* candidate = started ? (at ? at->nextSibling() : nullptr) : folderNode->firstChild();
    started = true;
    while (candidate && candidate->isDeleted())
        candidate = candidate->nextSibling();
    at = candidate;
    if (!at)
        return nullptr;
    at->buildPath(*item);
    item->setFileType(FFileType()); // found again from the new name on first use
    return item;
}

void FFileArchiveIterator::rewind()
{
    at = nullptr;
    started = false;
}
