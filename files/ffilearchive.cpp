/*
 * Resolves a path to a node of the tree and lets the node's state decide where the bytes come
 * from: a cache file on disk or a range of the archive's stream. The kCached flag carries that
 * choice: opening for writing, setCachedFile and rebuildFromCache set it, removeFile swaps it for
 * kDeleted, and the size, time and open calls read it. Extraction walks the tree and copies file
 * by file, with this object as the source file system. The base createNode makes nothing, so a
 * format has to supply it before missing nodes can be added. A stream has to be open before
 * openStream serves anything, cached entries included.
 */
#include "files/ffilearchive.h"

#include "base/cmstring.h"
#include "base/sharedref.h"
#include "files/ffilearchiveiterator.h"
#include "files/ffilearchivenode.h"
#include "files/ffilearchivesubstream.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/fstreamproxy.h"
#include "files/progressforwarder.h"
#include "files/recursivefileiterator.h"
#include "files/treemodelmaker.h"
#include "platform/win32.h"

#include <vector>

MetaClass FFileArchive::metaClassRecord("FFileArchive", nullptr, nullptr, &FFileSystem::metaClassRecord);

namespace
{
constexpr std::int32_t kReadShared = FFileStream::kRead | FFileStream::kShareRead;

FNFileSystem& global()
{
    return *FNFileSystem::instance();
}

// The components of a text split at the separators, empty ones dropped,
// each trimmed when asked.
std::vector<String> componentsOf(const ConstString& text, bool trim)
{
    std::vector<String> parts;
    String whole(text);
    const char16_t* characters = whole.text16();
    String part;
    // The loop runs one step past the end and sees a separator there, which flushes the last
    // component. "\Docs\a.txt" gives "Docs" and "a.txt", the empty part before the first separator
    // being dropped; "\" gives no parts at all, which findNode takes as the root.
    for (std::int32_t i = 0; i <= whole.length(); ++i)
    {
        const char16_t c = i < whole.length() ? characters[i] : u'\\';
        if (c != u'\\' && c != u'/')
        {
            part.appendChar16(c);
            continue;
        }
        // Trimming comes before the empty test, so a component made only of blanks is dropped too.
        if (trim)
            part.trim();
        if (!part.isEmpty())
            parts.push_back(part);
        part.assign16(u"");
    }
    return parts;
}

String fullTextOf(const FPath* path)
{
    String text;
    path->getFullPath(text);
    return text;
}

// The power of ten that brings a byte total below 2^31 (1 for smaller
// totals): progress positions are bytes divided by it.
std::int32_t stepCountFor(std::int64_t total)
{
    std::int32_t steps = 1;
    // For 3,000,000,000 bytes the first test holds, steps becomes 10, and 300,000,000 ends the
    // loop. The cap at 1,000,000,000 is there because one more factor of ten would overflow the
    // 32-bit steps.
    while (total / steps >= 0x7FFFFFFF && steps < 1000000000)
        steps *= 10;
    return steps;
}
} // namespace

FFileArchive::FFileArchive(FPath* archivePath)
    : path(archivePath ? static_cast<FPath*>(archivePath->clone()) : nullptr)
{
}

FFileArchive::FFileArchive(FStream* archiveStream) : stream(archiveStream), givenStream(archiveStream)
{
    if (archiveStream)
    {
        // Two members hold the stream and each is released separately: setStream may drop the
        // first reference, while the second lasts until the destructor.
        archiveStream->addRef(); // as the open stream
        archiveStream->addRef(); // as the stream given
    }
}

FFileArchive::~FFileArchive()
{
    // In a destructor this virtual call reaches this class's close, not a format's override, so a
    // derived class must do its own closing in its own destructor. It has to run while path is
    // still set, because closeStreamOnly uses path to tell whether the stream is to be closed.
    close();
    // The persistent flag is read here and in getCacheFolder, so it must be settled before the
    // cache is first used and left alone afterwards.
    if (cacheFolder && !(archiveFlags & kPersistentCache) && global().folderExists(cacheFolder))
        global().removeFolder(cacheFolder, true);
    if (cacheFolder)
        cacheFolder->release();
    if (stream)
        stream->release();
    if (givenStream)
        givenStream->release();
    if (path)
        path->release();
}

// Nodes borrowed from the old tree, through findNode or an iterator, must not be used after this
// call.
void FFileArchive::setRoot(FFileArchiveNode* node)
{
    // The tree stands for the old root, which it does not hold.
    if (tree)
    {
        tree->release();
        tree = nullptr;
    }
    if (root)
        root->release();
    root = node;
}

FFileArchiveNode* FFileArchive::ensureRoot()
{
    if (!root)
        root = createNode(true);
    return root;
}

void FFileArchive::setStream(FStream* newStream)
{
    // The old stream is only released, not closed. A path archive therefore calls closeStreamOnly
    // first, as open does.
    if (stream)
        stream->release();
    stream = newStream;
}

void FFileArchive::closeStreamOnly()
{
    if (!path || !stream)
        return;
    global().closeStream(stream);
    // No release follows closeStream: it is counted on to use up the archive's reference, and
    // clearing the pointer keeps the destructor from releasing it again.
    stream = nullptr;
}

// Neither the kind of the path nor removal is looked at: a removed node is returned like any
// other, and a file path may yield a folder. Callers test isDeleted and isFolder where it matters.
FFileArchiveNode* FFileArchive::findNode(FPath* at) const
{
    if (!root || !at)
        return nullptr;
    FFileArchiveNode* node = root;
    for (const String& part : componentsOf(fullTextOf(at), false))
    {
        node = node->findChild(part);
        if (!node)
            return nullptr;
    }
    return node;
}

FFileArchiveNode* FFileArchive::makeNodePath(FPath* at)
{
    if (!at || !ensureRoot())
        return nullptr;
    std::vector<String> parts = componentsOf(fullTextOf(at), true);
    String fileName;
    if (!at->isFolder())
    {
        // A file path without components, such as "\", names the root, which cannot be a file.
        if (parts.empty())
            return nullptr;
        fileName = parts.back();
        parts.pop_back();
    }
    // The file name has already been taken off, so the limit counts folders only.
    if (static_cast<std::int32_t>(parts.size()) > FFileArchiveNode::kMaxDepth)
        return nullptr;
    // Every name is checked before anything is made.
    for (const String& part : parts)
        if (!FFileArchiveNode::isValidName(part))
            return nullptr;
    if (!at->isFolder() && !FFileArchiveNode::isValidName(fileName))
        return nullptr;
    FFileArchiveNode* folder = root;
    for (const String& part : parts)
    {
        // Only folders are asked for, so a file of the same name is not taken for a step on the
        // way.
        FFileArchiveNode* child = folder->findChildFolder(part);
        if (!child)
        {
            child = createNode(true);
            // Folders made in earlier rounds stay in the tree when a later node cannot be made.
            if (!child)
                return nullptr;
            child->setName(part);
            folder->addChild(child);
        }
        folder = child;
    }
    if (at->isFolder())
        return folder;
    // Folders of the same name are passed over. A removed file node does match and is reused,
    // which lets openFile bring the entry back.
    for (FFileArchiveNode* child = folder->firstChild(); child; child = child->nextSibling())
    {
        String name;
        child->getName(name);
        if (!child->isFolder() && name.length() == fileName.length() &&
            name.compare(0, fileName, -1, true) == 0)
            return child;
    }
    FFileArchiveNode* file = createNode(false);
    if (!file)
        return nullptr;
    file->setName(fileName);
    folder->addChild(file);
    return file;
}

FNPath* FFileArchive::getCacheFolder()
{
    if (cacheFolder)
        return cacheFolder;
    char16_t temp[FNPath::kNativeSize] = {};
    if (!GetTempPathW(FNPath::kNativeSize, temp))
        return nullptr;
    String text(temp);
    // The system normally ends the temporary path with a separator; the test keeps the next part
    // from running into the folder name if it does not.
    if (text.isEmpty() || text.getChar16(text.length() - 1) != u'\\')
        text.appendChar16(u'\\');
    text.append16(u"File Archive\\");
    // An archive on a stream has no file name to borrow, so it falls back on this one.
    String name(u"~Cache");
    if (path)
    {
        name.assign(path->name());
        if (archiveFlags & kPersistentCache)
        {
            String hashed;
            // The hash of the full path tells apart archives of the same name in different
            // folders, and the same path gives the same folder again later. With a hash of 0x1A2B,
            // "Data.bin" becomes "Data.bin(1A2B)".
            hashed.printf8("(%04X)", CmString(fullTextOf(path)).hash(0xFFFF));
            name.append(hashed);
        }
    }
    text.append(name);
    auto* folder = new FNPath(text, FPath::kFolder);
    folder->makeValid(0);
    if (!(archiveFlags & kPersistentCache))
    {
        // A fresh folder of its own, claimed at once so that no other
        // archive takes the same name.
        folder->makeUniqueName();
        global().createFolder(folder);
    }
    cacheFolder = folder;
    return cacheFolder;
}

FNPath* FFileArchive::getCacheFile(FPath* at, FFileArchiveNode* node)
{
    // An attached file wins over the cache folder, and the path passed in is then not looked at.
    if (node && node->getCachedFile())
        return toNativePath(node->getCachedFile());
    FNPath* folder = at ? getCacheFolder() : nullptr;
    if (!folder)
        return nullptr;
    const std::vector<String> parts = componentsOf(fullTextOf(at), false);
    if (parts.empty())
        return nullptr;
    String text = fullTextOf(folder);
    for (const String& part : parts)
    {
        // Since "..", separators and colons are refused, the joined text stays below the cache
        // folder.
        if (!FFileArchiveNode::isValidName(part))
            return nullptr;
        if (text.isEmpty() || text.getChar16(text.length() - 1) != u'\\')
            text.appendChar16(u'\\');
        text.append(part);
    }
    // A length equal to the limit is refused as well, which leaves room for the terminating zero.
    if (text.length() >= FNPath::kNativeSize)
        return nullptr;
    return new FNPath(text, at->isFolder() ? FPath::kFolder : FPath::kFile);
}

FStream* FFileArchive::openFile(FPath* at, std::int32_t mode, std::int32_t* systemError)
{
    if (!at || at->isFolder())
        return nullptr;
    FFileArchiveNode* node = findNode(at);
    if (!node)
        node = makeNodePath(at);
    if (!node || node->isFolder())
        return nullptr;
    SharedRef<FNPath> cacheFile(getCacheFile(at, node));
    if (!cacheFile)
        return nullptr;
    FStream* opened = global().openFile(cacheFile, mode, systemError);
    // The flags change only once the file is open, so a failed open leaves them as they were.
    // Clearing kDeleted brings a removed entry back with its new content.
    if (opened)
        node->setNodeFlags((node->getNodeFlags() | FFileArchiveNode::kCached) & ~FFileArchiveNode::kDeleted);
    return opened;
}

// Tries the sources in a fixed order: a first write copies the entry to the cache, a cached entry
// is served from there, any other known entry from its range in the archive, and an unknown one
// from a persistent cache.
FStream* FFileArchive::openStream(FPath* at, std::int32_t mode, std::int32_t* systemError)
{
    if (!at || at->isFolder() || !stream)
        return nullptr;
    FFileArchiveNode* node = findNode(at);
    if (node && node->isDeleted())
        return nullptr;
    if (node && !node->isFolder() && (mode & FFileStream::kWrite) && !node->isCached())
    {
        SharedRef<FNPath> cacheFile(getCacheFile(at, node));
        if (!cacheFile)
            return nullptr;
        global().createFolder(cacheFile);
        // The flag is set only after the copy, because the copy reads the entry through this
        // archive. With kCached already set, that read would be sent to the very cache file being
        // filled.
        if (!copyToCache(at, node, cacheFile, systemError))
            return nullptr;
        node->addNodeFlags(FFileArchiveNode::kCached);
        return global().openStream(cacheFile, mode, systemError);
    }
    if (node && node->isCached())
    {
        SharedRef<FNPath> cacheFile(getCacheFile(at, node));
        if (!cacheFile)
            return nullptr;
        // An attached file is opened with read sharing added, so that others can go on reading it.
        const std::int32_t cachedMode = node->getCachedFile() ? (mode | FFileStream::kShareRead) : mode;
        return global().openStream(cacheFile, cachedMode, systemError);
    }
    if (node)
    {
        // Without a valid start or any bytes there is no range to serve, so an empty entry gives
        // null just as a folder does.
        if (node->isFolder() || node->getOffset() < 0 || node->getSize() <= 0)
            return nullptr;
        return openEntryStream(node);
    }
    // An entry without a node can only be a file left in a persistent cache by an earlier archive
    // object.
    if (!(archiveFlags & kPersistentCache))
        return nullptr;
    SharedRef<FNPath> cacheFile(getCacheFile(at, nullptr));
    if (!cacheFile || !global().exists(cacheFile))
        return nullptr;
    // The node is made after the file is known to exist, so a failed lookup adds nothing to the
    // tree.
    FFileArchiveNode* made = makeNodePath(at);
    if (!made)
        return nullptr;
    made->addNodeFlags(FFileArchiveNode::kCached);
    return global().openStream(cacheFile, mode, systemError);
}

bool FFileArchive::copyToCache(FPath* at, FFileArchiveNode* node, FNPath* cacheFile,
                               std::int32_t* systemError)
{
    // openStream gives null for an entry without bytes, so the general copy would fail on it.
    if (node->getSize() > 0)
        return copyFileBetween(this, at, &global(), cacheFile, nullptr, true, systemError) != nullptr;
    // An entry without bytes has an empty cache file.
    FStream* empty = global().openFile(cacheFile, FFileStream::kWrite, systemError);
    return empty && global().closeStream(empty);
}

FStream* FFileArchive::openEntryStream(FFileArchiveNode* node)
{
    if (!node || !stream)
        return nullptr;
    // An archive on a stream has no file to open a second time, so it shares its one stream even
    // with kSeparateStreams set.
    if ((archiveFlags & kSeparateStreams) && path)
    {
        FStream* own = global().openStream(path, kReadShared, nullptr);
        return own ? FFileArchiveSubStream::overOwnFile(this, own, node->getOffset(), node->getSize())
                   : nullptr;
    }
    return new FFileArchiveSubStream(this, stream, node->getOffset(), node->getSize());
}

bool FFileArchive::closeStream(FStream* entryStream)
{
    return global().closeStream(entryStream);
}

bool FFileArchive::removeFile(FPath* at)
{
    FFileArchiveNode* node = findNode(at);
    // The root is refused because every lookup starts there.
    if (!node || node == root)
        return false;
    // A file attached from outside the cache is the user's: it is let go,
    // never removed.
    if (node->isCached() && !node->getCachedFile())
    {
        SharedRef<FNPath> cacheFile(getCacheFile(at, node));
        if (cacheFile)
            global().removeFile(cacheFile);
    }
    node->setCachedFile(nullptr);
    // The node stays linked and only changes flags. Dropping kCached keeps later size and time
    // queries from asking for the file just removed.
    node->setNodeFlags((node->getNodeFlags() | FFileArchiveNode::kDeleted) & ~FFileArchiveNode::kCached);
    return true;
}

bool FFileArchive::exists(FPath* at)
{
    FFileArchiveNode* node = findNode(at);
    return node && !node->isDeleted();
}

bool FFileArchive::rename(FPath* at, const ConstString& newName)
{
    FFileArchiveNode* node = findNode(at);
    if (!node || node == root || node->isDeleted() || !FFileArchiveNode::isValidName(newName))
        return false;
    node->setName(newName);
    return true;
}

bool FFileArchive::getFileTimes(FPath* at, CmTime* modified, CmTime* created)
{
    FFileArchiveNode* node = findNode(at);
    if (!node)
        return false;
    if (node->isCached())
    {
        SharedRef<FNPath> cacheFile(getCacheFile(at, node));
        return cacheFile && global().getFileTimes(cacheFile, modified, created);
    }
    // An entry that is not cached has no times of its own here. For an archive on a stream there
    // is no file to ask either, and the result is false.
    return path && global().getFileTimes(path, modified, created);
}

std::int64_t FFileArchive::getStreamSize(FStream* entryStream)
{
    // A null stream fails both casts and gives 0, as does a stream of any other kind.
    if (auto* file = dynamic_cast<FFileStream*>(entryStream))
        return global().getStreamSize(file);
    if (auto* proxy = dynamic_cast<FStreamProxy*>(entryStream))
        return proxy->getLength();
    return 0;
}

std::int64_t FFileArchive::getFileSize(FPath* at)
{
    FFileArchiveNode* node = findNode(at);
    // A missing entry and an empty one both give 0; exists tells them apart.
    if (!node)
        return 0;
    if (node->isCached())
    {
        SharedRef<FNPath> cacheFile(getCacheFile(at, node));
        return cacheFile ? global().getFileSize(cacheFile) : 0;
    }
    return node->isFolder() ? 0 : node->getSize();
}

FFileIterator* FFileArchive::newIterator(FPath* folder, std::int32_t)
{
    FFileArchiveNode* node = findNode(folder);
    if (!node || node->isDeleted() || !node->isFolder())
        return nullptr;
    return new FFileArchiveIterator(node, folder);
}

bool FFileArchive::createFromFolder(FPath*, std::int32_t, ProgressReporter*)
{
    return false;
}

bool FFileArchive::open()
{
    if (path)
    {
        // Closing first lets open be called again without leaving the earlier file open. The tree
        // is not read or changed here.
        closeStreamOnly();
        setStream(global().openStream(path, kReadShared, nullptr));
    }
    return stream != nullptr;
}

bool FFileArchive::save(std::int32_t, FPath*, ProgressReporter*)
{
    return false;
}

bool FFileArchive::close()
{
    // For an archive on a stream this does nothing, so isOpen stays true after close and only the
    // tree is gone.
    closeStreamOnly();
    setRoot(nullptr);
    return true;
}

bool FFileArchive::dump(FConsole* console) const
{
    return root && root->dump(console, 0);
}

CmObject* FFileArchive::getTree()
{
    // The tree model's flag that keeps sub-entries sorted.
    constexpr std::uint32_t kSortedEntries = 0x004;
    TreeModelMaker* maker = TreeModelMaker::getInstance();
    if (!tree && root && maker)
        tree = maker->makeTree(String(), root, kSortedEntries);
    return tree;
}

bool FFileArchive::rebuildFromCache(bool createMissing)
{
    FNPath* folder = path ? getCacheFolder() : nullptr;
    if (!folder || !global().folderExists(folder))
        return false;
    const String folderText = fullTextOf(folder);
    RecursiveFileIterator walk(folder);
    while (FPath* found = walk.next())
    {
        if (found->isFolder())
            continue;
        const String foundText = fullTextOf(found);
        if (foundText.length() <= folderText.length() ||
            foundText.compare(0, folderText, folderText.length(), true) != 0)
            continue;
        // Cutting off the folder's text leaves the path inside the archive: with the folder
        // "C:\Temp\A", the file "C:\Temp\A\Docs\x.txt" becomes "\Docs\x.txt". Whether a separator
        // is left at the front makes no difference, since componentsOf drops empty parts.
        FPath inner(String(ConstString(foundText, folderText.length())), FPath::kFile);
        FFileArchiveNode* node = findNode(&inner);
        if (!node && createMissing)
            node = makeNodePath(&inner);
        if (!node || node->isFolder())
            continue;
        node->addNodeFlags(FFileArchiveNode::kCached);
        // The node keeps a counted pointer beyond this step, so it gets a clone and not the path
        // lent by the walk.
        SharedRef<FPath> copy(static_cast<FPath*>(found->clone()));
        node->setCachedFile(copy);
    }
    return true;
}

bool FFileArchive::extractEntry(FPath* at, FNPath* target, ProgressReporter* progress)
{
    FFileArchiveNode* node = findNode(at);
    if (!target || !target->isTypeOf("FNPath", true) || !node || node->isFolder() || node->isDeleted())
        return false;
    // The source is this archive, not the raw byte range, so a cached entry is extracted with its
    // changed content.
    return copyFileBetween(this, at, &global(), target, progress, false, nullptr) != nullptr;
}

bool FFileArchive::extractFolder(FPath* at, FNPath* target, ProgressReporter* progress)
{
    FFileArchiveNode* node = findNode(at);
    if (!node || !node->isFolder() || !target)
        return false;
    FNPath folder(*target);
    folder.setPathType(FPath::kFolder);
    String name;
    node->getName(name);
    if (node != root && !name.isEmpty())
    {
        if (!FFileArchiveNode::isValidName(name))
            return false;
        folder.descend(name, FPath::kFolder);
    }
    if (!global().createFolder(&folder))
        return false;
    if (progress)
    {
        std::int64_t total = 0;
        node->countEntries(false, true, &total);
        // The progress range is 32 bits wide, so byte totals are scaled down: 5,000,000,000 bytes
        // give 10 steps and a maximum of 500,000,000.
        const std::int32_t steps = stepCountFor(total);
        progress->setStepCount(steps);
        progress->setText(u"");
        progress->setMin(0);
        progress->setMax(static_cast<std::int32_t>(total / steps));
        progress->setPosition(0);
    }
    return extractNode(node, &folder, progress);
}

bool FFileArchive::extractNode(FFileArchiveNode* node, FNPath* target, ProgressReporter* progress)
{
    for (FFileArchiveNode* child = node->firstChild(); child; child = child->nextSibling())
    {
        if (child->isDeleted())
            continue;
        String name;
        child->getName(name);
        // Nodes need not come from makeNodePath, so names are checked again before they become
        // disk paths. One bad name ends the whole extraction, and files already written stay.
        if (!FFileArchiveNode::isValidName(name))
            return false;
        // Each child starts from a fresh copy of the target, because descend changes the path it
        // is called on.
        FNPath destination(*target);
        destination.descend(name, child->isFolder() ? FPath::kFolder : FPath::kFile);
        if (child->isFolder())
        {
            if (!global().createFolder(&destination) || !extractNode(child, &destination, progress))
                return false;
            continue;
        }
        FPath inner;
        child->buildPath(inner);
        if (progress)
            progress->setText(fullTextOf(&destination).text16());
        ProgressOffsetForwarder forwarder(progress);
        if (!extractEntry(&inner, &destination, progress ? &forwarder : nullptr))
            return false;
        if (progress && progress->isAborted())
            return false;
    }
    return true;
}

bool FFileArchive::extractAll(FNPath* target, ProgressReporter* progress)
{
    // This path has no components, so it resolves to the root and the content lands directly in
    // the target, without a subfolder.
    FPath top(u"\\", FPath::kFolder);
    return extractFolder(&top, target, progress);
}

bool FFileArchive::setCachedFile(FPath* at, FPath* file)
{
    if (!at || at->isFolder())
        return false;
    FFileArchiveNode* node = findNode(at);
    if (!node)
        node = makeNodePath(at);
    if (!node || node->isFolder())
        return false;
    node->addNodeFlags(FFileArchiveNode::kCached);
    // With a null file the node is still marked cached, and getCacheFile then falls back on the
    // place inside the cache folder.
    node->setCachedFile(file);
    return true;
}

FFileArchiveNode* FFileArchive::createNode(bool)
{
    return nullptr;
}

void FFileArchive::archiveName(String& out) const
{
    out.assign(path ? path->name() : String());
}
