/*
 * Holds a counted reference to the listed folder. A copy takes its own, so each destructor
 * releases one; a null folder is skipped.
 */
#include "files/ffileiterator.h"

#include "files/fpath.h"

MetaClass FFileIterator::metaClassRecord("FFileIterator", nullptr, nullptr, &CmObject::metaClassRecord);

FFileIterator::FFileIterator(FPath* folder) : folder(folder)
{
    if (folder)
        folder->addRef();
}

FFileIterator::FFileIterator(const FFileIterator& other) : CmObject(other), folder(other.folder)
{
    if (folder)
        folder->addRef();
}

FFileIterator::~FFileIterator()
{
    if (folder)
        folder->release();
}
