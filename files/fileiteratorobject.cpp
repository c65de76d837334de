/*
 * Wraps a file system iterator as a component: open makes the listing, next and rewind pass on to
 * it, and before a successful open they answer null and E_UNEXPECTED.
 */
#include "files/fileiteratorobject.h"

#include "base/cmobject.h"
#include "files/ffileiterator.h"
#include "files/fnfilesystem.h"
#include "files/fpath.h"

namespace
{
FUnknown* createByClassID()
{
    return static_cast<IFileIterator*>(new FileIteratorObject);
}
MetaClass classIDRecord(nullptr, createByClassID, &IFileIterator::iid);
} // namespace

FileIteratorObject::FileIteratorObject() = default;
FileIteratorObject::~FileIteratorObject() = default;

std::int32_t FileIteratorObject::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IFileIterator::iid)
    {
        addRef();
        *obj = static_cast<IFileIterator*>(this);
        return 0;
    }
    return FObject::queryInterface(iid, obj);
}

std::int32_t FileIteratorObject::open(FUnknown* folder, std::int32_t flags)
{
    FPath* path = castToFPath(folder);
    if (!path)
        return E_INVALIDARG;
    // A new listing replaces the earlier one, even by null when none can be made. An argument that
    // is no path returned above, so the earlier listing then stays usable.
    iterator.reset(FNFileSystem::instance()->newIterator(path, flags));
    return iterator ? 0 : E_FAIL;
}

IPath* FileIteratorObject::next()
{
    FPath* entry = iterator ? iterator->next() : nullptr;
    return entry ? entry->asInterface() : nullptr;
}

std::int32_t FileIteratorObject::rewind()
{
    if (!iterator)
        return E_UNEXPECTED;
    iterator->rewind();
    return 0;
}
