/*
 * Walks one folder with the system's find calls, holding one search handle and one find record.
 * rewind starts the search and loads the first real entry into findData; current builds entry from
 * that record; next builds it too and then loads the record after it, so the record runs one step
 * ahead of what the caller holds. done stops the walk, and closeSearch runs before each new search
 * and at the end of the object.
 */
#include "files/fnfileiterator.h"

#include <cstring>

MetaClass FNFileIterator::metaClassRecord("FNFileIterator", nullptr, nullptr,
                                          &FFileIterator::metaClassRecord);

namespace
{
bool isDots(const char16_t* name)
{
    return (name[0] == u'.' && name[1] == 0) || (name[0] == u'.' && name[1] == u'.' && name[2] == 0);
}

bool endsWithLink(const String& name)
{
    const std::int32_t length = name.length();
    return length >= 4 && ConstString(name, length - 4).compare(0, u".lnk", -1, true) == 0;
}
} // namespace

FNFileIterator::FNFileIterator(FPath* folder, std::int32_t flags)
    : FFileIterator(folder), flags(flags), findData(std::make_unique<WIN32_FIND_DATAW>())
{
    if (folder && folder->isTypeOf("FNPath", true))
        nativeFolder = static_cast<FNPath*>(folder);
    rewind();
}

FNFileIterator::FNFileIterator(const FNFileIterator& other)
    : FFileIterator(other), flags(other.flags), nativeFolder(other.nativeFolder),
      findData(std::make_unique<WIN32_FIND_DATAW>())
{
    // A copy lists the folder anew from its start.
    rewind();
}

FNFileIterator::~FNFileIterator()
{
    closeSearch();
}

void FNFileIterator::closeSearch()
{
    // find may also hold the failure value of FindFirstFileW, which is no search and must not
    // reach FindClose.
    if (find && find != INVALID_HANDLE_VALUE)
        FindClose(find);
    find = nullptr;
}

void FNFileIterator::rewind()
{
    closeSearch();
    done = true;
    found = false;
    if (!nativeFolder)
        return;
    char16_t pattern[FNPath::kNativeSize + 2];
    if (!nativeFolder->toNative(pattern))
        return;
    std::size_t length = std::char_traits<char16_t>::length(pattern);
    if (!std::char_traits<char16_t>::find(pattern, length, u'*'))
    {
        if (length == 0 || pattern[length - 1] != u'\\')
            pattern[length++] = u'\\';
        pattern[length++] = u'*';
        pattern[length] = 0;
    }
    find = FindFirstFileW(pattern, findData.get());
    if (find == INVALID_HANDLE_VALUE)
        return;
    done = false;
    found = true;
    // Skip "." and "..".
    while (isDots(findData->cFileName))
    {
        if (!FindNextFileW(find, findData.get()))
        {
            done = true;
            return;
        }
    }
}

FPath* FNFileIterator::current()
{
    if (done || !found)
        return nullptr;
    entry = *nativeFolder;
    std::uint16_t type = FPath::kFile;
    const String name(findData->cFileName);
    // A shell link stays one even when it is a folder, so walks do not enter it.
    if (endsWithLink(name))
        type = FPath::kShellLink;
    else if (findData->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        type = FPath::kFolder;
    entry.descend(name, type);
    entry.setListedSize(static_cast<std::int32_t>(findData->nFileSizeLow));
    entry.setFlags((findData->dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) ? FPath::kHidden : 0);
    entry.setFileType(FFileType());
    entry.updateFileType(false);
    return &entry;
}

FPath* FNFileIterator::next()
{
    FPath* at = current();
    // Loading the next record leaves entry alone, so the last entry is still returned and the
    // following call gives null.
    if (at && !FindNextFileW(find, findData.get()))
        done = true;
    return at;
}
