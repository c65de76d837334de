/*
 * Forwards file operations to an inner file system after rewriting their paths. The constructor
 * picks the inner one: the native file system for an existing folder, or one made by the archive
 * handler for the file type. An operation on a path checks the access, maps the path to a new
 * object that a SharedRef holds, and calls through. Open file streams and iterators count this
 * object, so such a stream must be closed through closeStream for the count to come back. copyTree
 * stands apart and works between two file systems of whatever kind.
 */
#include "files/fvfilesystem.h"

#include "base/progressreporter.h"
#include "base/sharedref.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/vfshandler.h"

#include <memory>
#include <vector>

MetaClass FVFileSystem::metaClassRecord("FVFileSystem", nullptr, nullptr, &FFileSystem::metaClassRecord);
MetaClass FVFileIterator::metaClassRecord("FVFileIterator", nullptr, nullptr,
                                          &FFileIterator::metaClassRecord);

namespace
{
String fullTextOf(const FPath* path)
{
    String text;
    path->getFullPath(text);
    return text;
}

// The components of a path's text, empty ones dropped.
std::vector<String> componentsOf(const ConstString& text)
{
    std::vector<String> parts;
    String whole(text);
    const char16_t* characters = whole.text16();
    String part;
    // Runs one step past the end, where a made-up separator pushes the last part. In "a//b" the
    // second slash finds the part empty and pushes nothing, so the result is "a", "b".
    for (std::int32_t i = 0; i <= whole.length(); ++i)
    {
        const char16_t c = i < whole.length() ? characters[i] : u'\\';
        if (c != u'\\' && c != u'/')
        {
            part.appendChar16(c);
            continue;
        }
        if (!part.isEmpty())
            parts.push_back(part);
        part.assign16(u"");
    }
    return parts;
}
} // namespace

FVFileSystem::FVFileSystem(FPath* path, bool readOnly) : access(readOnly ? kRead : kRead | kWrite)
{
    if (!path)
        return;
    sourcePath = static_cast<FPath*>(path->clone());
    // The static cast below relies on this check. For another kind of path inner stays null, and
    // the operations fail.
    if (!path->isTypeOf("FNPath", true))
        return;
    FNFileSystem* native = FNFileSystem::instance();
    FNPath probe(*static_cast<FNPath*>(path));
    if (native->folderExists(&probe))
    {
        // The native file system is a shared instance: innerIsGlobal keeps the destructor from
        // releasing it.
        inner = native;
        innerIsGlobal = true;
        // A root folder is set only in this case; mapPath and unmapPath tell a folder from an
        // archive by it.
        rootFolder = new FNPath(probe);
        return;
    }
    if (const FVfsHandler* handler = findVfsHandler(path->getFileType()))
        inner = handler->create(path);
}

FVFileSystem::~FVFileSystem()
{
    if (inner && !innerIsGlobal)
        inner->release();
    if (rootFolder)
        rootFolder->release();
    if (sourcePath)
        sourcePath->release();
}

void FVFileSystem::setWritable(bool writable)
{
    // Only the write bit changes: 0x3 becomes 0x1 and back, and reading stays allowed.
    access = writable ? (access | kWrite) : (access & ~kWrite);
}

FPath* FVFileSystem::mapPath(FPath* path) const
{
    if (!path)
        return nullptr;
    // An archive takes the path as it is, but still as a new object, so that callers can release
    // the result in both cases.
    if (!rootFolder)
        return static_cast<FPath*>(path->clone());
    const std::vector<String> parts = componentsOf(fullTextOf(path));
    auto* mapped = new FNPath(*rootFolder);
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        // Whole components are compared, so a name such as "a..b" passes. One refused component
        // drops the half-built path.
        if (parts[i].equals16(u"..") || parts[i].equals16(u"."))
        {
            mapped->release();
            return nullptr;
        }
        const bool last = i + 1 == parts.size();
        // Below a root C:\Skins, "img/a.png" descends into "img" as a folder and then "a.png" as a
        // file. Only the last component can be a file; a path without components maps to the root
        // itself.
        mapped->descend(parts[i], last && !path->isFolder() ? FPath::kFile : FPath::kFolder);
    }
    return mapped;
}

FPath* FVFileSystem::unmapPath(FPath* innerPath) const
{
    if (!innerPath)
        return nullptr;
    if (!rootFolder)
        return static_cast<FPath*>(innerPath->clone());
    String text = fullTextOf(innerPath);
    const String root = fullTextOf(rootFolder);
    const std::int32_t at = text.findFirst(0, root, -1, true);
    if (at >= 0)
        text.remove(at, root.length());
    // With the root C:\Skins cut from C:\Skins\img\a.png the rest already starts with a backslash;
    // if the root's text ended in one, it is put back here. Both give \img\a.png.
    if (text.isEmpty() || text.getChar16(0) != u'\\')
        text.insert16(0, u"\\");
    return new FPath(text, innerPath->getPathType());
}

FStream* FVFileSystem::openFile(FPath* path, std::int32_t mode, std::int32_t* systemError)
{
    // This call needs write access whatever the mode says; openStream asks for it only when the
    // mode writes.
    if (!inner || !(access & kWrite))
        return nullptr;
    SharedRef<FPath> mapped(mapPath(path));
    FStream* opened = mapped ? inner->openFile(mapped, mode, systemError) : nullptr;
    // Only file streams are counted. closeStream makes the same test, and the two must stay alike
    // or the count drifts.
    if (dynamic_cast<FFileStream*>(opened))
        addRef(); // given back by closeStream
    return opened;
}

FStream* FVFileSystem::openStream(FPath* path, std::int32_t mode, std::int32_t* systemError)
{
    if (!inner || ((mode & FFileStream::kWrite) && !(access & kWrite)))
        return nullptr;
    SharedRef<FPath> mapped(mapPath(path));
    FStream* opened = mapped ? inner->openStream(mapped, mode, systemError) : nullptr;
    if (dynamic_cast<FFileStream*>(opened))
        addRef(); // given back by closeStream
    return opened;
}

bool FVFileSystem::closeStream(FStream* stream)
{
    if (!inner || !stream)
        return false;
    // Asked before closing, since the stream may be gone afterwards.
    const bool file = dynamic_cast<FFileStream*>(stream) != nullptr;
    const bool closed = inner->closeStream(stream);
    if (file)
        release(); // last: it may be the last reference
    return closed;
}

bool FVFileSystem::removeFile(FPath* path)
{
    // A missing inner file system, missing write access and a refused path all end as a null
    // reference, so one test below covers them.
    SharedRef<FPath> mapped(inner && (access & kWrite) ? mapPath(path) : nullptr);
    return mapped && inner->removeFile(mapped);
}

bool FVFileSystem::exists(FPath* path)
{
    SharedRef<FPath> mapped(inner ? mapPath(path) : nullptr);
    return mapped && inner->exists(mapped);
}

bool FVFileSystem::rename(FPath* path, const ConstString& newName)
{
    SharedRef<FPath> mapped(inner && (access & kWrite) ? mapPath(path) : nullptr);
    return mapped && inner->rename(mapped, newName);
}

bool FVFileSystem::moveFile(FPath* from, FPath* to, bool update)
{
    if (!inner || !(access & kWrite))
        return false;
    SharedRef<FPath> source(mapPath(from));
    SharedRef<FPath> target(mapPath(to));
    // Both ends must map; if either path is refused, nothing is moved.
    return source && target && inner->moveFile(source, target, update);
}

FPath* FVFileSystem::copyFile(FPath* source, FPath* target, ProgressReporter* progress,
                              std::int32_t* systemError)
{
    if (!inner || !(access & kWrite))
        return nullptr;
    SharedRef<FPath> from(mapPath(source));
    SharedRef<FPath> to(mapPath(target));
    // The answer is the caller's own target path, not the mapped one, which is released on return.
    return from && to && inner->copyFile(from, to, progress, systemError) ? target : nullptr;
}

bool FVFileSystem::createFolder(FPath* path)
{
    SharedRef<FPath> mapped(inner && (access & kWrite) ? mapPath(path) : nullptr);
    return mapped && inner->createFolder(mapped);
}

bool FVFileSystem::getVolumeName(FPath* path, String& name)
{
    SharedRef<FPath> mapped(inner ? mapPath(path) : nullptr);
    if (!mapped)
    {
        name.assign16(u"");
        return false;
    }
    return inner->getVolumeName(mapped, name);
}

bool FVFileSystem::removeFolder(FPath* path, bool recursive)
{
    SharedRef<FPath> mapped(inner && (access & kWrite) ? mapPath(path) : nullptr);
    return mapped && inner->removeFolder(mapped, recursive);
}

bool FVFileSystem::getFileTimes(FPath* path, CmTime* modified, CmTime* created)
{
    SharedRef<FPath> mapped(inner ? mapPath(path) : nullptr);
    return mapped && inner->getFileTimes(mapped, modified, created);
}

std::int64_t FVFileSystem::getStreamSize(FStream* stream)
{
    // Streams are handed out unwrapped, so the inner file system can take them back directly.
    return inner ? inner->getStreamSize(stream) : 0;
}

std::int64_t FVFileSystem::getFileSize(FPath* path)
{
    SharedRef<FPath> mapped(inner ? mapPath(path) : nullptr);
    return mapped ? inner->getFileSize(mapped) : 0;
}

bool FVFileSystem::makeValidName(String& text, char16_t replacement, bool trim)
{
    return inner && inner->makeValidName(text, replacement, trim);
}

FFileIterator* FVFileSystem::newIterator(FPath* folder, std::int32_t flags)
{
    // Also covers a null inner file system, which is used unchecked below.
    if (!exists(folder))
        return nullptr;
    SharedRef<FPath> mapped(mapPath(folder));
    FFileIterator* listing = mapped ? inner->newIterator(mapped, flags) : nullptr;
    return listing ? new FVFileIterator(this, listing, folder) : nullptr;
}

FVFileIterator::FVFileIterator(FVFileSystem* fileSystem, FFileIterator* innerIterator, FPath* folder)
    : FFileIterator(folder), fileSystem(fileSystem), innerIterator(innerIterator)
{
    fileSystem->addRef();
}

FVFileIterator::~FVFileIterator()
{
    // The inner iterator goes before the file system is released: that may be the last reference,
    // and the inner file system would go with it.
    delete innerIterator;
    if (item)
        item->release();
    fileSystem->release();
}

FPath* FVFileIterator::next()
{
    // The path handed out before ends here, so a caller that needs it longer must take a reference
    // or a copy.
    if (item)
        item->release();
    FPath* found = innerIterator->next();
    item = found ? fileSystem->unmapPath(found) : nullptr;
    return item;
}

void FVFileIterator::rewind()
{
    innerIterator->rewind();
    if (item)
        item->release();
    item = nullptr;
}

bool copyTree(FFileSystem* source, FPath* folder, FFileSystem* target, ProgressReporter* progress)
{
    if (!source || !folder || !target)
        return false;
    if (progress)
        progress->begin();
    bool result = true;
    std::unique_ptr<FFileIterator> iterator(source->newIterator(folder, 0));
    while (FPath* found = iterator ? iterator->next() : nullptr)
    {
        // The iterator drops its path at the next step, so the copy works on a clone, which serves
        // as source and target path alike.
        SharedRef<FPath> item(static_cast<FPath*>(found->clone()));
        // The folder must exist in the target before its contents are copied into it.
        if (item->isFolder())
            result = target->createFolder(item) && copyTree(source, item, target, progress);
        else
            result =
                FFileSystem::copyFileBetween(source, item, target, item, progress, false, nullptr) != nullptr;
        if (!result)
            break;
    }
    // Reached after a failure too, since the loop breaks instead of returning: each begin gets its
    // end, at every level of the recursion.
    if (progress)
        progress->end();
    return result;
}
