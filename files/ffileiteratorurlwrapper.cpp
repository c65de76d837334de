/*
 * Turns the entries of an inner iterator into archive paths by putting the root text in front.
 * Both stepping methods go through wrap, which rewrites one path object, so a returned path holds
 * its value only until the next call of either.
 */
#include "files/ffileiteratorurlwrapper.h"

#include "files/fnpath.h"

MetaClass FFileIteratorUrlWrapper::metaClassRecord("FFileIteratorUrlWrapper", nullptr, nullptr,
                                                   &FFileIterator::metaClassRecord);

FFileIteratorUrlWrapper::FFileIteratorUrlWrapper(FPath* innerFolder, const ConstString& rootText,
                                                 FFileIterator* innerIterator)
    : FFileIterator(innerFolder), currentPath(new FNPath), rootText(rootText), innerIterator(innerIterator)
{
}

FFileIteratorUrlWrapper::~FFileIteratorUrlWrapper()
{
    delete innerIterator;
    currentPath->release();
}

FPath* FFileIteratorUrlWrapper::wrap(FPath* item)
{
    if (!item)
        return nullptr;
    String text(rootText);
    String inner;
    item->getFullPath(inner);
    text.append(inner);
    currentPath->setFullPath(text, item->getPathType());
    // The path object is reused, so the type left by the previous item is cleared before it is set
    // anew.
    currentPath->setFileType(FFileType());
    currentPath->updateFileType(false);
    return currentPath;
}

FPath* FFileIteratorUrlWrapper::current()
{
    return wrap(innerIterator->current());
}

FPath* FFileIteratorUrlWrapper::next()
{
    return wrap(innerIterator->next());
}
