/*
 * Carries out file work on native paths through Windows calls, and routes reads inside mounted
 * archives to the archive's own file system. A native request passes nativeOf, which turns away
 * other kinds of path, and then NativeText, which makes the text for the system; operations such
 * as removeFile and rename refuse archive paths. Several changes are reported through fileChanged.
 * One global instance holds the default folder and the volume listeners, and its Face offers the
 * operations to components as result codes.
 */
#include "files/fnfilesystem.h"

#include "base/cmarray.h"
#include "base/cmcontainer.h"
#include "base/cmtime.h"
#include "base/ffiletype.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "files/archivepaths.h"
#include "files/devicechangewindow.h"
#include "files/farchivemanager.h"
#include "files/fdefaultpool.h"
#include "files/ffilestream.h"
#include "files/filedialogs.h"
#include "files/fnfileiterator.h"
#include "files/fnpath.h"
#include "files/furl.h"
#include "files/furlhandler.h"
#include "files/recursivefileiterator.h"
#include "files/translatedtext.h"
#include "files/urlboundstream.h"
#include "files/urlescape.h"
#include "platform/win32/hostpath.h"

#include <memory>
#include <string>
#include <vector>

MetaClass FNFileSystem::metaClassRecord("FNFileSystem", nullptr, nullptr, &FFileSystem::metaClassRecord);

namespace
{
constexpr char16_t kSeparator = u'\\';

// formatFileSize indexes this table with its level less one, so the order must run from the
// smallest unit to the largest.
const TranslatedText sizeUnits[] = {TranslatedText("Bytes"), TranslatedText("KB"), TranslatedText("MB"),
                                    TranslatedText("GB")};
const TranslatedText hardDiskName("Harddisk");
const TranslatedText removableDriveName("Removable Drive");
const TranslatedText compactDiscName("Compact Disc");
const TranslatedText networkDriveName("Network Drive");

// The path as an FNPath, borrowed; null for other paths.
FNPath* nativeOf(FPath* path)
{
    return path && path->isTypeOf("FNPath", true) ? static_cast<FNPath*>(path) : nullptr;
}

// A path with an archive scheme: the file system of the mounted archive it
// names and the path inside it (a new path), or null for both when no such
// archive is mounted.
struct ArchiveRoute
{
    explicit ArchiveRoute(FPath* path)
    {
        FArchiveManager* manager = FArchiveManager::instance();
        fileSystem = manager->fileSystemFor(path);
        if (fileSystem)
            inner = innerPathOf(path);
        // Keeps the two members in step: callers test fileSystem alone and then use inner without
        // a test of its own.
        if (!inner)
            fileSystem = nullptr;
    }
    ~ArchiveRoute()
    {
        if (inner)
            inner->release();
    }
    // The destructor releases inner, so a copied route would release the same path twice.
    ArchiveRoute(const ArchiveRoute&) = delete;
    ArchiveRoute& operator=(const ArchiveRoute&) = delete;

    FFileSystem* fileSystem = nullptr;
    FPath* inner = nullptr;
};

// The native text of a path; empty for other paths. A text longer than the
// system's paths reaches the system whole, so that the call fails with the
// system's reason for it (ERROR_FILENAME_EXCED_RANGE, which a save tells the
// user), not as a path that is not there.
struct NativeText
{
    explicit NativeText(const FPath* path)
    {
        if (const FNPath* native = nativeOf(const_cast<FPath*>(path)))
        {
            // full ends with this block, so its characters are copied to whole, which lives as
            // long as the system calls need the text.
            String full;
            native->getFullPath(full);
            if (const char16_t* wide = full.text16())
                whole = wide;
        }
        // Even an empty whole yields a pointer to a terminating zero, so text is not null for a
        // path of another kind; the system gets an empty name and the call fails.
        text = whole.data();
    }
    // A copy's text would still point into the whole of the object it was copied from.
    NativeText(const NativeText&) = delete;
    NativeText& operator=(const NativeText&) = delete;

    std::u16string whole;
    char16_t* text; // into whole
};

// Existence tests must not stop the program with a system error box.
class QuietErrors
{
public:
    // SetErrorMode returns the mode it replaces, which the destructor puts back. The mode belongs
    // to the whole process, so the object should live just around the call it is meant for.
    QuietErrors() : previous(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~QuietErrors() { SetErrorMode(previous); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    UINT previous;
};

// The attributes of a path, trying the precomposed form of a decomposed
// name as well; a found precomposed name becomes the path's.
DWORD attributesOf(FNPath& path)
{
    NativeText native(&path);
    QuietErrors quiet;
    DWORD attributes = GetFileAttributesW(native.text);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return attributes;
    String text(native.text);
    // When the name is already precomposed or cannot be converted, a second lookup would tell
    // nothing new. Otherwise an e followed by U+0301 becomes the single character U+00E9 and is
    // asked for again.
    if (text.isNormalized(ConstString::kPrecomposedForm) || !text.normalize(ConstString::kPrecomposedForm))
        return attributes;
    attributes = GetFileAttributesW(text.text16());
    // The path takes the spelling found on the disk, so later calls with it succeed at the first
    // try. Callers therefore have to expect that a mere existence test can change their path.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        path.fromNative(text);
    return attributes;
}

// The item directly in a drive root is found by listing the root.
bool isInDriveRoot(const FNPath& path)
{
    // A path without a name is a root itself rather than an item in one, so its callers go on to
    // ask for its attributes directly.
    if (path.name().isEmpty() || path.directory().length() < 2)
        return false;
    FNPath parent(path);
    // C:\Takes ascends to a parent without a name and passes; C:\Takes\Mix ascends to one named
    // Takes and does not.
    return parent.ascend() && parent.name().isEmpty();
}

bool rootListsName(FNFileSystem& fileSystem, const FNPath& path, bool foldersOnly)
{
    FNPath root(path);
    root.ascend();
    std::unique_ptr<FFileIterator> iterator(fileSystem.newIterator(&root, 0));
    // newIterator can return null for an archive folder, which ends the loop before its first
    // round. The other listings here are written the same way.
    while (FPath* entry = iterator ? iterator->next() : nullptr)
    {
        if ((!foldersOnly || entry->isFolder()) && entry->name().compare(0, path.name(), -1, true) == 0)
            return true;
    }
    return false;
}

HANDLE openForAttributes(const FPath* path)
{
    // Access 0 is enough to read times and sizes and does not ask for the contents.
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder as well as a file. The
    // caller closes the handle.
    NativeText native(path);
    return CreateFileW(native.text, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

CmTime localTimeOf(const FILETIME& time)
{
    // 100-nanosecond steps since 1601 to seconds since 1901.
    constexpr std::int64_t kSecondsFrom1601To1901 = 9467020800LL; // 109,572 days
    const std::int64_t ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    // The start of 1970 is 11,644,473,600 seconds after 1601, which leaves 2,177,452,800 seconds,
    // or 25,202 days since 1901. A time before 1901 comes out negative and is raised to 0 in the
    // next line, since the cast to an unsigned number would turn it into a late date.
    const std::int64_t seconds = ticks / 10000000 - kSecondsFrom1601To1901;
    return CmTime(static_cast<std::uint32_t>(seconds < 0 ? 0 : seconds)).toLocalTime();
}

// The root text of a native path with its final backslash: "C:\".
String rootTextOf(const FPath* path)
{
    NativeText native(path);
    // The root is cut in place, in NativeText's own copy, so the path keeps its text.
    PathStripToRootW(native.text);
    String root(native.text);
    if (!root.isEmpty() && root.getChar16(root.length() - 1) != kSeparator)
        root.appendChar16(kSeparator);
    return root;
}

// The path's type for its stream, from the extension when it has none yet:
// detecting it from the content would open the file again.
const FFileType& streamFileType(FNPath& path)
{
    if (!path.currentFileType().isSet())
        path.updateFileType(false);
    return path.currentFileType();
}

std::int32_t lastErrorCode()
{
    return static_cast<std::int32_t>(GetLastError());
}

// A file stream of the path and mode that is not open yet, and the access
// and sharing that CreateFileW gets for the mode.
FFileStream* newFileStream(FNPath* path, std::int32_t mode, DWORD& access, DWORD& share)
{
    auto* stream = new FFileStream(mode);
    // This reference goes to the stream with setPath; the caller's own stays with the caller, who
    // may release the path while the stream is open.
    path->addRef();
    stream->setPath(path);
    stream->setFileType(streamFileType(*path));
    access =
        ((mode & FFileStream::kRead) ? GENERIC_READ : 0) | ((mode & FFileStream::kWrite) ? GENERIC_WRITE : 0);
    // Bits 2 and 3 of the mode line up with FILE_SHARE_READ (1) and FILE_SHARE_WRITE (2). Mode
    // bits worth 4 give (4 >> 2) & 3 = 1, sharing for reading; bits worth 12 give 3, sharing for
    // both.
    share = static_cast<DWORD>((mode >> 2) & 3);
    return stream;
}

// The sector size of the path's volume; 0 when it is not known.
DWORD sectorSizeOf(const FNPath* path)
{
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    // Callers take 0 as a sign to leave out their sector handling, so a volume that does not
    // answer does not keep a file from being opened.
    if (!GetDiskFreeSpaceW(rootTextOf(path).text16(), &sectorsPerCluster, &bytesPerSector, nullptr, nullptr))
        return 0;
    return bytesPerSector;
}

// The stream with its handle; on failure the system's error for the
// caller, and the stream is let go.
FStream* finishOpening(FFileStream* stream, HANDLE handle, std::int32_t* systemError)
{
    if (handle == INVALID_HANDLE_VALUE)
    {
        // The error is fetched before the release below, because letting the stream go may make
        // system calls that replace it.
        if (systemError)
            *systemError = lastErrorCode();
        stream->release();
        return nullptr;
    }
    stream->setHandle(handle);
    return stream;
}
} // namespace

namespace
{
// The load hook and the save hook must use the same key, or a saved folder would not be found
// again.
constexpr const char* kGlobalDefault = "Global Default";

void loadGlobalDefaultFolder()
{
    FNFileSystem::instance()->getGlobalDefaultFolder().getDefaultPath(kGlobalDefault);
}

void saveGlobalDefaultFolder()
{
    FNFileSystem::instance()->getGlobalDefaultFolder().setDefaultPath(kGlobalDefault);
}

// The global default folder travels with the defaults file.
bool registerDefaultsHooks()
{
    FDefaultPool::addLoadHook(loadGlobalDefaultFolder);
    FDefaultPool::addSaveHook(saveGlobalDefaultFolder);
    return true;
}

OneTimeProcedure defaultsHooksProcedure(true, registerDefaultsHooks, "FNFileSystem", 50);
} // namespace

FNFileSystem::FNFileSystem() : globalDefaultFolder(new FNPath(FPath::kFolder)) {}

FNFileSystem::~FNFileSystem()
{
    globalDefaultFolder->release();
}

FNFileSystem* FNFileSystem::instance()
{
    static FNFileSystem* global = new FNFileSystem; // never destroyed: streams may close at exit
    return global;
}

// Either way the caller gets a reference of its own to release: the same object for an FNPath, a
// new path for a file URL. Other paths and other protocols give null.
FNPath* toNativePath(FPath* path)
{
    FNPath* native = nativeOf(path);
    if (native)
    {
        native->addRef();
        return native;
    }
    FUrl* url = path && path->isTypeOf("FUrl", true) ? static_cast<FUrl*>(path) : nullptr;
    if (!url || url->getProtocol().differs8("file"))
        return nullptr;
    String text(url->getFile());
    // Unescaping comes before the slashes are turned, so a slash written as %2F is turned too.
    // C:/My%20Takes/a.wav becomes C:/My Takes/a.wav and then C:\My Takes\a.wav.
    urlUnescape(text);
    text.replaceChar16(u'/', u'\\');
    return new FNPath(text, FPath::kFile);
}

FStream* FNFileSystem::openUrlStream(FUrl* url)
{
    if (!url || !url->findHandler())
        return nullptr;
    FUrlHandler* handler = url->getHandler();
    if (!handler->open())
        return nullptr;
    FStream* stream = handler->getStream();
    // The handler keeps its own reference to the stream; this one is the caller's, and closeStream
    // lets go of it after closing the handler.
    if (stream)
        stream->addRef();
    return stream;
}

// Opens a file afresh: CREATE_ALWAYS makes a missing file and empties an existing one, and missing
// folders on the way are made first. openStream is the counterpart for files that must already be
// there.
FStream* FNFileSystem::openFile(FPath* path, std::int32_t mode, std::int32_t* systemError)
{
    if (isArchiveSchemePath(path))
        return nullptr; // archives are changed through their own file systems
    FNPath* native = nativeOf(path);
    if (!native)
        return nullptr;
    // For a file path this makes the folder that holds it. A path without a folder part fails here
    // as well, since createFolder refuses it.
    if (!createFolder(native))
    {
        // The folder's own error: one that cannot be made, or a file in
        // its place.
        if (systemError)
            *systemError = lastErrorCode();
        return nullptr;
    }
    DWORD access = 0;
    DWORD share = 0;
    FFileStream* stream = newFileStream(native, mode, access, share);
    const bool writes = (mode & FFileStream::kWrite) != 0;
    // Without a known sector size the stream keeps the setting it was made with.
    if (writes && (mode & FFileStream::kWriteThrough))
        if (const DWORD sectorSize = sectorSizeOf(native))
            stream->setSectorSize(static_cast<std::int32_t>(sectorSize));
    NativeText text(native);
    HANDLE handle =
        CreateFileW(text.text, access, share, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // setWritable returns true just when it has cleared a read-only attribute, so the second
    // attempt is made when something has changed on the disk and not after other failures.
    if (handle == INVALID_HANDLE_VALUE && writes && (mode & FFileStream::kMakeWritable) &&
        setWritable(native, true))
        handle =
            CreateFileW(text.text, access, share, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return finishOpening(stream, handle, systemError);
}

// Opens what exists already and creates nothing. Ordinary URLs are sorted out first, then archive
// paths, and what remains must be a native path that is not marked as a folder.
FStream* FNFileSystem::openStream(FPath* path, std::int32_t mode, std::int32_t* systemError)
{
    // A URL with an archive scheme names a place in a mounted archive.
    if (path && path->isTypeOf("FUrl", true) && !isArchiveSchemePath(path))
    {
        // A file URL is turned into a local path and opened by a second call of this method. Other
        // protocols go to their handler, and just for reading.
        FNPath* local = toNativePath(path);
        if (!local)
            return (mode & FFileStream::kRead) ? openUrlStream(static_cast<FUrl*>(path)) : nullptr;
        FStream* stream = openStream(local, mode, systemError);
        // The stream has its own reference to the path from newFileStream, so the local one can
        // go.
        local->release();
        return stream;
    }
    if (isArchiveSchemePath(path))
    {
        // The caller's mode is not passed on: a stream from an archive is opened for reading and
        // shared for reading. The route, and with it the inner path, ends when this block is left.
        ArchiveRoute route(path);
        return route.fileSystem ? route.fileSystem->openStream(
                                      route.inner, FFileStream::kRead | FFileStream::kShareRead, systemError)
                                : nullptr;
    }
    FNPath* native = nativeOf(path);
    if (!native || native->isFolder())
        return nullptr;
    DWORD access = 0;
    DWORD share = 0;
    FFileStream* stream = newFileStream(native, mode, access, share);
    const bool writes = (mode & FFileStream::kWrite) != 0;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    if (mode & FFileStream::kSequential)
        flags |= FILE_FLAG_SEQUENTIAL_SCAN;
    if (mode & FFileStream::kWriteThrough)
    {
        // The same mode bit means two things. A writing stream asks the system to write through
        // its cache. A reading stream bypasses the cache, and then Windows demands transfers in
        // whole sectors, so the stream must learn the sector size; when the size is not known, the
        // file is opened with ordinary buffering.
        if (writes)
        {
            flags |= FILE_FLAG_WRITE_THROUGH;
        }
        else if (const DWORD sectorSize = sectorSizeOf(native))
        {
            stream->setSectorSize(static_cast<std::int32_t>(sectorSize));
            flags |= FILE_FLAG_NO_BUFFERING;
        }
    }
    NativeText text(native);
    HANDLE handle = CreateFileW(text.text, access, share, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        // A file whose name is stored precomposed is not found under a decomposed spelling. The
        // path takes the other spelling just when the file opens under it, as in attributesOf.
        String precomposed(text.text);
        if (!precomposed.isNormalized(ConstString::kPrecomposedForm) &&
            precomposed.normalize(ConstString::kPrecomposedForm))
        {
            handle = CreateFileW(precomposed.text16(), access, share, nullptr, OPEN_EXISTING, flags, nullptr);
            if (handle != INVALID_HANDLE_VALUE)
                native->fromNative(precomposed);
        }
    }
    if (handle == INVALID_HANDLE_VALUE && writes && (mode & FFileStream::kMakeWritable) &&
        setWritable(native, true))
        handle =
            CreateFileW(text.text, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return finishOpening(stream, handle, systemError);
}

bool FNFileSystem::closeStream(FStream* stream)
{
    // Nothing to close counts as closed, so callers can pass the result of a failed opening.
    if (!stream)
        return true;
    // The handle is closed at once, even when other references keep the stream object alive after
    // the release below.
    if (auto* file = dynamic_cast<FFileStream*>(stream))
        file->close();
    // A URL's stream is its handler's to close; the handler lets go of its
    // own reference, the caller's goes below.
    if (auto* bound = dynamic_cast<UrlBoundStream*>(stream))
        if (FUrl* url = bound->getBoundUrl())
            if (FUrlHandler* handler = url->getHandler())
                handler->close();
    // Gives up the caller's reference, so the caller must not use the stream afterwards unless it
    // holds another one.
    stream->release();
    return true;
}

bool FNFileSystem::removeFile(FPath* path)
{
    if (isArchiveSchemePath(path))
        return false;
    NativeText native(path);
    bool removed = DeleteFileW(native.text) != FALSE;
    // Windows refuses to delete a read-only file with this error. GetLastError has to be asked
    // before exists and setWritable, whose own system calls would replace the code. A file that
    // was writable already makes setWritable return false, and no second attempt follows.
    if (!removed && GetLastError() == ERROR_ACCESS_DENIED && exists(path) && setWritable(path, true))
    {
        removed = DeleteFileW(native.text) != FALSE;
        // The file is still there, so it gets back the read-only attribute taken from it above.
        if (!removed)
            setWritable(path, false);
    }
    if (removed)
        fileChanged(kRemoved, path, nullptr);
    return removed;
}

bool FNFileSystem::exists(FPath* path)
{
    if (isArchiveSchemePath(path))
    {
        ArchiveRoute route(path);
        return route.fileSystem && route.fileSystem->exists(route.inner);
    }
    FNPath* native = nativeOf(path);
    if (!native)
        return false;
    // A drive root itself has no name and so falls through to the attribute query below.
    if (isInDriveRoot(*native))
        return rootListsName(*this, *native, false);
    return attributesOf(*native) != INVALID_FILE_ATTRIBUTES;
}

FNFileSystem::ItemKind FNFileSystem::getItemKind(FPath* path)
{
    // Folders are asked for first because exists does not tell a folder from a file. A positive
    // answer also marks the path as a folder.
    if (isArchiveSchemePath(path))
        return folderExists(path) ? ItemKind::Folder : exists(path) ? ItemKind::File : ItemKind::Missing;
    FNPath* native = nativeOf(path);
    if (!native)
        return ItemKind::Missing;
    const DWORD attributes = attributesOf(*native);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ItemKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return ItemKind::Folder;
    return (attributes & win32::kDeviceAttribute) ? ItemKind::Device : ItemKind::File;
}

// A positive answer changes the caller's path: its type becomes folder. Code that must keep the
// type, such as copyFile and the face's remove, asks with a copy.
bool FNFileSystem::folderExists(FPath* path)
{
    if (isArchiveSchemePath(path))
    {
        ArchiveRoute route(path);
        if (!route.fileSystem)
            return false;
        // inner is the route's own path, so it can be marked before the answer is known; the
        // caller's path is marked after success.
        route.inner->setPathType(FPath::kFolder);
        // In an archive a folder counts as present when its file system can make an iterator for
        // it. The iterator itself is not used and ends with this block.
        std::unique_ptr<FFileIterator> listing(route.fileSystem->newIterator(route.inner, 1));
        if (listing)
            path->setPathType(FPath::kFolder);
        return listing != nullptr;
    }
    FNPath* native = nativeOf(path);
    if (!native)
        return false;
    bool found;
    if (isInDriveRoot(*native))
    {
        found = rootListsName(*this, *native, true);
    }
    else
    {
        const DWORD attributes = attributesOf(*native);
        found = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    if (found)
        native->setPathType(FPath::kFolder);
    return found;
}

bool FNFileSystem::rename(FPath* path, const ConstString& newName)
{
    if (isArchiveSchemePath(path))
        return false;
    FNPath* native = nativeOf(path);
    if (!native)
        return false;
    // The path is changed before the report at the end, so its former state is kept for
    // fileChanged. The text to move from is taken now for the same care.
    FNPath old(*native);
    NativeText from(native);
    FNPath absolute(newName, native->getPathType());
    // An absolute new name such as D:\Mix\b.wav moves the item there. A plain b.wav renames it
    // within its folder.
    if (absolute.isAbsolute())
    {
        NativeText to(&absolute);
        if (!MoveFileW(from.text, to.text))
            return false;
        // The path is overwritten after the move has succeeded, so a failed rename leaves it
        // naming the old item. The file type is carried over from the old path.
        absolute.setFileType(old.getFileType());
        native->assign(absolute);
    }
    else
    {
        // A plain rename keeps the folder: the new name must be one name.
        if (!FNPath::isPlainName(newName))
            return false;
        FNPath renamed(*native);
        renamed.setName(newName);
        NativeText to(&renamed);
        if (!MoveFileW(from.text, to.text))
            return false;
        native->setName(newName);
    }
    fileChanged(kRenamed, native, &old);
    return true;
}

bool FNFileSystem::moveFile(FPath* from, FPath* to, bool update)
{
    if (isArchiveSchemePath(from) || isArchiveSchemePath(to))
        return false;
    FNPath* source = nativeOf(from);
    FNPath* target = nativeOf(to);
    // An existing target is not overwritten; replaceFile is the call for that. The tests may also
    // adjust the spelling of both paths, so their texts are taken afterwards.
    if (!source || !target || exists(target) || !exists(source))
        return false;
    NativeText fromText(source);
    NativeText toText(target);
    if (!MoveFileW(fromText.text, toText.text))
        return false;
    // Without update the source path goes on naming the place the file has left.
    if (update)
        source->fromNative(ConstString(toText.text));
    return true;
}

// Puts the replacement in the target's place, whether or not the target exists. The replacement is
// gone from its old place afterwards, so the report names the target as written.
bool FNFileSystem::replaceFile(FPath* replacement, FPath* target)
{
    if (isArchiveSchemePath(replacement) || isArchiveSchemePath(target))
        return false;
    if (!nativeOf(replacement) || !nativeOf(target))
        return false;
    NativeText from(replacement);
    NativeText to(target);
    // MOVEFILE_COPY_ALLOWED is not given, so the call fails when the two paths lie on different
    // volumes: the replacement has to be written to the target's volume. MOVEFILE_WRITE_THROUGH
    // makes the call return after the move has reached the disk.
    if (!MoveFileExW(from.text, to.text, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return false;
    fileChanged(kWritten, target, nullptr);
    return true;
}

FPath* FNFileSystem::copyFile(FPath* source, FPath* target, ProgressReporter* progress,
                              std::int32_t* systemError)
{
    FNPath* from = nativeOf(source);
    FNPath* to = nativeOf(target);
    if (!from || !to || from->isFolder())
        return nullptr;
    // folderExists marks the path it is given as a folder, so both tests use copies.
    FNPath sourceProbe(*from);
    if (folderExists(&sourceProbe))
        return nullptr;
    FNPath probe(*to);
    // With C:\In\a.wav as source and the folder D:\Out as target, the target becomes D:\Out\a.wav.
    // This is the caller's own path, which names the copy afterwards. A target that is marked as a
    // folder but does not exist is refused.
    if (folderExists(&probe))
        to->descend(from->name(), FPath::kFile);
    else if (to->isFolder())
        return nullptr;
    return copyFileBetween(this, from, this, to, progress, false, systemError);
}

// For a folder path makes that folder, for a file path the folder that holds it, with the missing
// folders above. An existing folder counts as success, which callers such as openFile and
// copyFolderContents build on.
bool FNFileSystem::createFolder(FPath* path)
{
    if (isArchiveSchemePath(path))
        return false;
    FNPath* native = nativeOf(path);
    if (!native || native->directory().isEmpty())
        return false;
    FNPath folder(*native);
    if (!folder.isFolder())
    {
        if (!folder.ascend())
            return false;
    }
    if (folderExists(&folder))
        return true;
    // A root that does not exist cannot be made, and nothing lies above it.
    if (folder.isRoot())
        return false;
    FNPath parent(folder);
    if (parent.ascend() && !parent.isRoot() && !createFolder(&parent))
        return false;
    NativeText text(&folder);
    // A file of the same name makes this call fail; openFile passes on the error it leaves behind.
    if (!CreateDirectoryW(text.text, nullptr))
        return false;
    // A file path keeps its type, since the folder that was made is its parent.
    if (native->isFolder() || native->isSamePath(folder))
        native->setPathType(FPath::kFolder);
    fileChanged(kWritten, &folder, nullptr);
    return true;
}

bool FNFileSystem::setCurrentFolder(FPath* path)
{
    if (!nativeOf(path))
        return false;
    NativeText text(path);
    // The current folder belongs to the whole process, so relative names used elsewhere in the
    // program change their meaning too.
    return SetCurrentDirectoryW(text.text) != FALSE;
}

bool FNFileSystem::getVolumeName(FPath* path, String& name)
{
    if (isArchiveSchemePath(path))
        return archiveRootOf(path, name);
    if (!nativeOf(path))
        return false;
    const String root = rootTextOf(path);
    char16_t label[129] = {};
    // The label array has room for 128 characters and the final zero. A drive that does not answer
    // and a drive with an empty label both fall through to the name of the drive's kind.
    if (GetVolumeInformationW(root.text16(), label, 129, nullptr, nullptr, nullptr, nullptr, 0) && label[0])
    {
        name.assign16(label);
        name.toLower();
        return true;
    }
    // A kind without a name, such as a RAM disk, leaves name empty and gives false.
    const char16_t* kindName = driveKindName(getDriveKind(path));
    name.assign16(kindName ? kindName : u"");
    return !name.isEmpty();
}

bool FNFileSystem::removeFolder(FPath* path, bool recursive)
{
    if (isArchiveSchemePath(path))
        return false;
    FNPath* native = nativeOf(path);
    if (!native)
        return false;
    if (recursive)
    {
        // RemoveDirectoryW takes empty folders alone, so the contents go first. The first item
        // that cannot be removed ends the work, and what was removed before it stays removed.
        std::unique_ptr<FFileIterator> iterator(newIterator(native, 0));
        while (FPath* entry = iterator ? iterator->next() : nullptr)
        {
            // entry belongs to the iterator, which overwrites it at the next step, so the
            // recursion works on a copy.
            FNPath item(*static_cast<FNPath*>(entry));
            const bool removed = item.isFolder() ? removeFolder(&item, true) : removeFile(&item);
            if (!removed)
                return false;
        }
    }
    // The iterator ended with the block above, so its search handle is closed by now; an open one
    // could keep the folder from going.
    NativeText text(native);
    return RemoveDirectoryW(text.text) != FALSE;
}

bool FNFileSystem::getFileTimes(FPath* path, CmTime* modified, CmTime* created)
{
    if (isArchiveSchemePath(path))
    {
        ArchiveRoute route(path);
        return route.fileSystem && route.fileSystem->getFileTimes(route.inner, modified, created);
    }
    HANDLE file = openForAttributes(path);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME creation{};
    FILETIME write{};
    const bool read = GetFileTime(file, &creation, nullptr, &write) != FALSE;
    CloseHandle(file);
    if (!read)
        return false;
    // Each of the two results may be left out with null. When a native file cannot be read, both
    // are left as they were.
    if (modified)
        *modified = localTimeOf(write);
    if (created)
        *created = localTimeOf(creation);
    return true;
}

std::int64_t FNFileSystem::getStreamSize(FStream* stream)
{
    auto* file = dynamic_cast<FFileStream*>(stream);
    if (!file)
        return 0;
    const std::int64_t size = file->getSize();
    // An unknown size, given as a negative number, becomes 0, the same answer as for a stream that
    // is not a file stream.
    return size < 0 ? 0 : size;
}

std::int64_t FNFileSystem::getFileSize(FPath* path)
{
    if (isArchiveSchemePath(path))
    {
        ArchiveRoute route(path);
        return route.fileSystem ? route.fileSystem->getFileSize(route.inner) : 0;
    }
    HANDLE file = openForAttributes(path);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size{};
    const bool known = GetFileSizeEx(file, &size) != FALSE;
    CloseHandle(file);
    // 0 stands both for an empty file and for a size that could not be read; a caller that has to
    // tell them apart must ask exists as well.
    return known ? size.QuadPart : 0;
}

// Returns whether the text was changed, not whether it is valid: a name that needed no cleaning
// gives false.
bool FNFileSystem::makeValidName(String& text, char16_t replacement, bool trim)
{
    bool changed = trim && text.trim(String::kWhiteSpace);
    // Trimming comes first, so white space around the name does not use up the 260 characters that
    // are kept.
    if (text.length() > 260)
    {
        text.remove(260);
        changed = true;
    }
    // With no replacement given, Take 1: a/b? becomes Take 1_ a_b_. The replacement itself is not
    // checked against the characters below.
    const char16_t substitute = replacement ? replacement : u'_';
    for (std::int32_t i = 0; i < text.length(); ++i)
    {
        switch (text.getChar16(i))
        {
        case u'\\':
        case u'*':
        case u'?':
        case u'/':
        case u':':
        case u'<':
        case u'>':
        case u'|':
        case u'"':
            text.setChar16(i, substitute);
            changed = true;
            break;
        default:
            break;
        }
    }
    return changed;
}

// Cleans the text of a whole folder path, so backslashes stay, and so does the first colon, which
// a drive needs. With no replacement given, C:\Mix: 2*4? becomes C:\Mix_ 2x4S. Returns whether
// something was changed.
bool FNFileSystem::makeValidFolderText(String& text, char16_t replacement)
{
    bool changed = false;
    bool colonSeen = false;
    for (std::int32_t i = 0; i < text.length(); ++i)
    {
        char16_t substitute = 0;
        switch (text.getChar16(i))
        {
        case u':':
            if (colonSeen)
                substitute = replacement ? replacement : u'_';
            colonSeen = true;
            break;
        case u'?':
            substitute = replacement ? replacement : u'S';
            break;
        case u'*':
            substitute = replacement ? replacement : u'x';
            break;
        case u'/':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
            substitute = replacement ? replacement : u'_';
            break;
        default:
            break;
        }
        // 0 means that the character stays, which is why the cases above fall back to a fixed
        // character when replacement is 0.
        if (substitute)
        {
            text.setChar16(i, substitute);
            changed = true;
        }
    }
    return changed;
}

// The caller owns the iterator. A native folder that cannot be listed, or a path of another kind,
// still gives an iterator, one without entries.
FFileIterator* FNFileSystem::newIterator(FPath* folder, std::int32_t flags)
{
    if (isArchiveSchemePath(folder))
        return FArchiveManager::instance()->newIterator(folder);
    return new FNFileIterator(folder, flags);
}

bool FNFileSystem::askArchive(FPath* path)
{
    return isArchiveSchemePath(path) && FArchiveManager::instance()->askArchive(path);
}

// Rebuilds the folder structure of source below target without copying files. Folders that exist
// already are left as they are.
bool FNFileSystem::copyFolderTree(FNPath* source, FNPath* target)
{
    if (!source || !target)
        return false;
    RecursiveFileIterator walk(source);
    while (FPath* entry = walk.next())
    {
        if (!entry->isFolder())
            continue;
        FNPath found(*static_cast<FNPath*>(entry));
        // When the target lies inside the source, the walk comes across the new folders too;
        // without this test they would be copied into themselves.
        if (found.isSamePath(*target) || found.isInside(*target))
            continue;
        std::vector<String> names;
        FNPath walker(found);
        // Climbs from the found folder to the source and gathers the names on the way. For the
        // source C:\A and the folder C:\A\B\C it collects C, then B; read backwards below, they
        // give the target followed by \B\C.
        while (!walker.isSamePath(*source))
        {
            names.push_back(walker.name());
            if (!walker.ascend())
                return false;
        }
        FNPath copy(*target);
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            copy.descend(*name, FPath::kFolder);
        createFolder(&copy);
    }
    return true;
}

// depth counts the levels of subfolders to enter: 0 copies just the files directly in source, 1
// also those one level down, and -1 has no limit and is handed on unchanged.
void FNFileSystem::copyFolderContents(FNPath* source, FNPath* target, std::int32_t depth)
{
    if (!source || !target)
        return;
    std::unique_ptr<FFileIterator> iterator(newIterator(source, 0));
    while (FPath* entry = iterator ? iterator->next() : nullptr)
    {
        FNPath item(*static_cast<FNPath*>(entry));
        if (item.isFolder())
        {
            if (depth > 0 || depth == -1)
            {
                FNPath folder(item.name(), *target, FPath::kFolder);
                // createFolder also succeeds for a folder that is there already, so the contents
                // are merged into it. A folder that cannot be made is left out together with its
                // contents, and the copy goes on with the next entry.
                if (createFolder(&folder))
                    copyFolderContents(&item, &folder, depth == -1 ? -1 : depth - 1);
            }
        }
        else
        {
            FNPath copy(item.name(), *target, FPath::kFile);
            copyFile(&item, &copy, nullptr, nullptr);
        }
    }
}

// Clears out empty folders below folder, but leaves folder itself to the caller, who learns from
// the result whether it holds nothing more. When B lies in A and both are empty, the call for B
// returns true, the call for A removes B, and A is reported empty in turn.
bool FNFileSystem::removeEmptyFolders(FNPath* folder)
{
    if (!folder)
        return false;
    bool empty = true;
    // The subfolders are gathered first and handled after the listing has ended, so the folder
    // does not change while it is being listed, and no search handle stays open on it.
    std::vector<FNPath> folders;
    std::unique_ptr<FFileIterator> iterator(newIterator(folder, 0));
    while (FPath* entry = iterator ? iterator->next() : nullptr)
    {
        if (entry->isFolder())
            folders.push_back(*static_cast<FNPath*>(entry));
        else
            empty = false;
    }
    iterator.reset();
    for (FNPath& sub : folders)
    {
        if (removeEmptyFolders(&sub))
            removeFolder(&sub, false);
        else
            empty = false;
    }
    return empty;
}

bool FNFileSystem::isFolderEmpty(FNPath* folder)
{
    std::unique_ptr<FFileIterator> iterator(newIterator(folder, 0));
    // One entry is enough for the answer. A folder that cannot be listed gives no entry and so
    // counts as empty.
    return !iterator || !iterator->next();
}

bool FNFileSystem::changeType(FNPath* path, const FFileType& type)
{
    if (!path)
        return false;
    FNPath old(*path);
    path->setFileType(type);
    path->addExtension(true);
    // When the name already has the right extension, just the type in the path changes and the
    // disk is not touched.
    if (!path->name().equals(old.name()))
    {
        NativeText from(&old);
        NativeText to(path);
        if (MoveFileW(from.text, to.text))
            fileChanged(kRenamed, path, &old);
    }
    return true;
}

// Looks through folder and the folders below it. The matches are new paths in list, those of a
// folder before those of its subfolders; the result lies in list and not in the return value.
bool FNFileSystem::findFiles(const ConstString& name, FNPath* folder, CmContainer& list)
{
    if (!folder)
        return false;
    std::vector<FNPath> folders;
    std::unique_ptr<FFileIterator> iterator(newIterator(folder, 0));
    while (FPath* entry = iterator ? iterator->next() : nullptr)
    {
        if (entry->name().equals(name))
            list.add(new FNPath(*static_cast<FNPath*>(entry)));
        // A folder that is not visible can still match by name above, but it is not entered.
        if (entry->isFolder() && entry->isVisible() && !entry->isPathType2())
            folders.push_back(*static_cast<FNPath*>(entry));
    }
    // Ends this listing before going deeper, so a deep tree does not hold one open search for each
    // level.
    iterator.reset();
    for (FNPath& sub : folders)
        findFiles(name, &sub, list);
    return false;
}

bool FNFileSystem::formatFileSize(FPath* path, String& text, std::int32_t largestLevel)
{
    const std::int64_t bytes = getFileSize(path);
    if (bytes <= 0)
        return false;
    double size = static_cast<double>(bytes);
    std::int32_t level = 1;
    if (largestLevel != 1)
    {
        // 3,145,728 bytes become 3072 at level 2 and 3 at level 3, which prints 3.000 MB; with a
        // largestLevel of 2 it stays 3072.000 KB. The comparison is strict, so exactly 1024 bytes
        // are still shown in Bytes. The limit of 4 is the length of sizeUnits.
        while (size > 1024 && level < 4 && level < largestLevel)
        {
            size *= 1.0 / 1024;
            ++level;
        }
    }
    text.printChecked(u"%.3f %s", size, sizeUnits[level - 1].text());
    return true;
}

bool FNFileSystem::listVolumes(CmContainer& list, std::uint32_t mask)
{
    if (mask & kArchive)
        FArchiveManager::instance()->listRoots(list);
    char16_t drives[257];
    const DWORD length = GetLogicalDriveStringsW(257, drives);
    // When the array is too small the system returns the size it needs, which is above 256, and
    // the array is then not to be read.
    if (length == 0 || length > 256)
        return false;
    for (const char16_t* drive = drives; *drive; drive += std::char_traits<char16_t>::length(drive) + 1)
    {
        FNPath root(ConstString(drive), FPath::kFolder);
        const std::uint32_t kind = getDriveKind(&root);
        // A kind of 0 shares no bit with a mask, so drives of unknown kind are listed just for
        // this one mask value.
        if ((mask & kind) != 0 || (mask == 0x80000000u && kind == 0))
            list.add(new FNPath(root));
    }
    return true;
}

// The kinds are bits that listVolumes tests against its mask. A root that Windows does not find
// counts as a network drive; a type that it cannot tell gives 0.
std::uint32_t FNFileSystem::getDriveKind(FPath* path)
{
    switch (GetDriveTypeW(rootTextOf(path).text16()))
    {
    case DRIVE_NO_ROOT_DIR:
    case DRIVE_REMOTE:
        return kNetwork;
    case DRIVE_REMOVABLE:
        return kRemovable;
    case DRIVE_FIXED:
        return kHardDisk;
    case DRIVE_CDROM:
        return kCompactDisc;
    case DRIVE_RAMDISK:
        return kRamDisk;
    default:
        return 0;
    }
}

const char16_t* FNFileSystem::driveKindName(std::uint32_t kind)
{
    switch (kind)
    {
    case kHardDisk:
        return hardDiskName.text();
    case kRemovable:
        return removableDriveName.text();
    case kCompactDisc:
        return compactDiscName.text();
    case kNetwork:
        return networkDriveName.text();
    default:
        return nullptr;
    }
}

FNPath* FNFileSystem::getRoot(FPath* path)
{
    FNPath* native = nativeOf(path);
    if (!native)
        return nullptr;
    auto* root = new FNPath(*native);
    // Ends at the root, or at the highest folder reached when ascend fails, as it may for a
    // relative path. The caller releases the new path.
    while (!root->isRoot() && root->ascend())
    {
    }
    return root;
}

bool FNFileSystem::getVolumeSpace(FPath* path, std::int64_t& freeBytes, std::int64_t* totalBytes)
{
    using DiskFreeSpaceEx = BOOL (*)(LPCWSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    const String root = rootTextOf(path);
    // The function is looked up at run time, and the cluster counts below serve as the way out
    // when the system does not have it.
    auto function = reinterpret_cast<DiskFreeSpaceEx>(
        GetProcAddress(GetModuleHandleA("KERNEL32"), "GetDiskFreeSpaceExW"));
    if (function)
    {
        ULARGE_INTEGER available{};
        ULARGE_INTEGER total{};
        if (!function(root.text16(), &available, &total, nullptr))
            return false;
        // This is the space open to the calling user, which a quota can make smaller than what is
        // free on the volume.
        freeBytes = static_cast<std::int64_t>(available.QuadPart);
        if (totalBytes)
            *totalBytes = static_cast<std::int64_t>(total.QuadPart);
        return true;
    }
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD totalClusters = 0;
    if (!GetDiskFreeSpaceW(root.text16(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
        return false;
    // In 64 bits: the product of the counts overflows 32 bits on any disk of today.
    const std::int64_t cluster = static_cast<std::int64_t>(sectorsPerCluster) * bytesPerSector;
    // With 8 sectors of 512 bytes a cluster has 4096 bytes, so 300,000,000 free clusters give
    // 1,228,800,000,000 bytes.
    freeBytes = cluster * freeClusters;
    if (totalBytes)
        *totalBytes = cluster * totalClusters;
    return true;
}

// Judges by the read-only attribute and the kind of drive and writes nothing as a trial, so a true
// answer does not promise that a write will succeed. The path must exist.
bool FNFileSystem::isWritableLocation(FPath* path)
{
    FNPath* native = nativeOf(path);
    if (!native)
        return false;
    const DWORD attributes = attributesOf(*native);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    NativeText text(native);
    // A network path starts with two backslashes and has no drive letter from which the root below
    // could be made.
    if (text.text[0] == kSeparator && text.text[1] == kSeparator)
        return true;
    const char16_t root[] = {text.text[0], u':', kSeparator, 0};
    const UINT type = GetDriveTypeW(root);
    return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR && type != DRIVE_CDROM;
}

bool FNFileSystem::setWritable(FPath* path, bool writable)
{
    FNPath* native = nativeOf(path);
    if (!native)
        return false;
    const DWORD attributes = attributesOf(*native);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    // The change makes sense just when the file is in the opposite state. A file that is already
    // as wanted gives false, and callers rely on this: true means that the attribute was really
    // changed and may have to be put back.
    if (readOnly != writable)
        return false;
    NativeText text(native);
    // The other attributes, such as hidden, are passed back unchanged.
    const DWORD wanted =
        writable ? (attributes & ~FILE_ATTRIBUTE_READONLY) : (attributes | FILE_ATTRIBUTE_READONLY);
    return SetFileAttributesW(text.text, wanted) != FALSE;
}

bool FNFileSystem::isHidden(FPath* path)
{
    if (!path)
        return true;
    FNPath* native = nativeOf(path);
    if (!native)
        return false;
    // INVALID_FILE_ATTRIBUTES has all its bits set, so a path that is not there counts as hidden
    // too.
    return (attributesOf(*native) & FILE_ATTRIBUTE_HIDDEN) != 0;
}

// Does nothing here. Callers pass what happened, the path as it is now and, for a rename, the path
// as it was before.
void FNFileSystem::fileChanged(std::int32_t, FPath*, FPath*) {}

bool FNFileSystem::moveToRecycleBin(FPath* path)
{
    FNPath* native = nativeOf(path);
    if (!native)
        return false;
    NativeText text(native);
    // An empty text would give the operation an empty list, so it is refused here.
    if (!text.text[0])
        return false;
    // The operation takes a list of items, ended by a second zero.
    const std::u16string items = text.whole + u'\0';
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = items.c_str();
    // FOF_ALLOWUNDO is the flag that sends the item to the recycle bin; without it FO_DELETE would
    // remove it for good. The others keep dialogs away, so the return value is what tells of a
    // failure.
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;
    if (SHFileOperationW(&operation) != 0)
        return false;
    fileChanged(kRemoved, path, nullptr);
    return true;
}

void FNFileSystem::addVolumeListener(CmObject* listener)
{
    if (!listener)
        return;
    // The window exists as long as there are listeners: it is made before the first is added and
    // destroyed when the last one goes. If it cannot be created, the listener is added all the
    // same.
    if (volumeListeners.count() == 0)
    {
        deviceWindow = std::make_unique<DeviceChangeWindow>();
        static_cast<void>(deviceWindow->create());
    }
    volumeListeners.add(listener);
}

bool FNFileSystem::removeVolumeListener(CmObject* listener)
{
    const bool removed = volumeListeners.remove(listener);
    if (volumeListeners.count() == 0)
        deviceWindow.reset();
    return removed;
}

HWND FNFileSystem::getDeviceWindow() const
{
    return deviceWindow ? deviceWindow->getHandle() : nullptr;
}

bool FNFileSystem::postVolumeMessage(const char* name, const FNPath& rootPath)
{
    if (!FObject::isSameName(name, "VolMount") && !FObject::isSameName(name, "VolUnmount"))
        return false;
    auto* message = new FMessage(name);
    message->setObject("kRootPath", new FNPath(rootPath), true);
    // Each listener gets its own clone, so one listener's message does not depend on another's.
    // The message built above serves as the pattern and is released afterwards.
    for (std::int32_t i = 0; i < volumeListeners.count(); ++i)
        FMessenger::instance()->post(volumeListeners.at(i), static_cast<FMessage*>(message->clone()));
    message->release();
    return true;
}

bool FNFileSystem::isRootText(const ConstString& given)
{
    if (isArchiveSchemeText(given))
        return isArchiveRootText(given);
    if (!given.rawData())
        return false;
    String text(given);
    text.text16();
    const std::int32_t length = text.length();
    if (length <= 1)
        return true;
    if (length == 2)
        return text.getChar16(1) == u':';
    if (length == 3)
        return text.getChar16(1) == u':' && text.getChar16(2) == kSeparator;
    if (text.getChar16(0) != kSeparator || text.getChar16(1) != kSeparator)
        return false;
    std::u16string buffer(text.text16());
    PathStripToRootW(buffer.data());
    const std::int32_t rootLength =
        static_cast<std::int32_t>(std::char_traits<char16_t>::length(buffer.c_str()));
    // What follows the stripped root decides. \\server\share has nothing behind it and is a root,
    // as it is with one final backslash; \\server\share\a has a further part and is not.
    return text.findFirstChar16(rootLength, kSeparator) < 0 ||
           (length == rootLength + 1 && text.getChar16(rootLength) == kSeparator);
}

bool FNFileSystem::isAbsolute(const FPath& path)
{
    const String& directory = path.directory();
    const std::int32_t length = directory.length();
    if (length > 2 && directory.getChar16(0) == u'.' && directory.getChar16(1) == u'.')
        return false;
    if (length <= 1)
        return false;
    if (directory.getChar16(0) == kSeparator && directory.getChar16(1) == kSeparator)
        return true;
    const char16_t first = directory.getChar16(0);
    const bool letter = (first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z');
    return letter && directory.getChar16(1) == u':';
}

namespace
{
// Components know the global file system by the IDs of IFileSystem.
FUnknown* createByClassID()
{
    IFileSystem* face = FNFileSystem::instance()->asInterface();
    // The component gets a reference to the one global file system; no new object is made for it.
    face->addRef();
    return face;
}
MetaClass classIDRecord(nullptr, createByClassID, &IFileSystem::iid);
MetaClass classIDRecord2(nullptr, createByClassID, &IFileSystem::iid2);

// The face's methods answer with these two codes for the outcome, and with E_INVALIDARG when an
// argument is missing or is not of the expected kind.
constexpr std::int32_t kDone = 0;
constexpr std::int32_t kFailed = 1;

std::int32_t resultOf(bool success)
{
    return success ? kDone : kFailed;
}
} // namespace

std::int32_t FNFileSystem::queryInterface(const FUID& iid, void** obj)
{
    if (obj && (iid == IFileSystem::iid || iid == IFileSystem::iid2))
    {
        // The reference is counted on the file system itself, since the face handed out is a part
        // of it.
        addRef();
        *obj = &face;
        return 0;
    }
    return FFileSystem::queryInterface(iid, obj);
}

// Passes the stream's reference on to the component. When the opening failed, out is left
// unchanged, so the component must go by the result code.
std::int32_t FNFileSystem::Face::handOut(FStream* stream, IByteStream** out)
{
    if (!stream)
        return kFailed;
    *out = stream;
    return kDone;
}

std::int32_t FNFileSystem::Face::openFile(FUnknown* path, std::int32_t mode, IByteStream** stream)
{
    FNPath* native = castToPath(path);
    if (!native || !stream)
        return E_INVALIDARG;
    // The mask keeps the lowest four mode bits, among them the sharing bits 2 and 3; whatever a
    // component sets above them is dropped.
    return handOut(fileSystem.openFile(native, mode & 0xF, nullptr), stream);
}

std::int32_t FNFileSystem::Face::openStream(FUnknown* path, std::int32_t mode, IByteStream** stream)
{
    FNPath* native = castToPath(path);
    if (!native || !stream)
        return E_INVALIDARG;
    return handOut(fileSystem.openStream(native, mode & 0xF, nullptr), stream);
}

std::int32_t FNFileSystem::Face::closeStream(FUnknown* stream)
{
    FStream* own = castToStream(stream);
    if (!own)
        return E_INVALIDARG;
    fileSystem.closeStream(own);
    return kDone;
}

std::int32_t FNFileSystem::Face::remove(FUnknown* path)
{
    FNPath* native = castToPath(path);
    if (!native)
        return E_INVALIDARG;
    // folderExists would mark the component's own path as a folder, so a copy is asked. A folder
    // is removed with all its contents.
    FNPath probe(*native);
    return resultOf(fileSystem.folderExists(&probe) ? fileSystem.removeFolder(&probe, true)
                                                    : fileSystem.removeFile(native));
}

std::int32_t FNFileSystem::Face::exists(FUnknown* path, bool* found)
{
    FNPath* native = castToPath(path);
    if (!native)
        return E_INVALIDARG;
    const bool there = fileSystem.exists(native);
    // found may be null, as the result code carries the same answer.
    if (found)
        *found = there;
    return resultOf(there);
}

std::int32_t FNFileSystem::Face::rename(FUnknown* path, const char16_t* newName)
{
    FNPath* native = castToPath(path);
    if (!native || !newName)
        return E_INVALIDARG;
    return resultOf(fileSystem.rename(native, ConstString(newName)));
}

std::int32_t FNFileSystem::Face::moveFile(FUnknown* from, FUnknown* to, std::int32_t update)
{
    FNPath* source = castToPath(from);
    FNPath* target = castToPath(to);
    if (!source || !target)
        return E_INVALIDARG;
    return resultOf(fileSystem.moveFile(source, target, update != 0));
}

std::int32_t FNFileSystem::Face::makeValidName(char16_t* name)
{
    if (!name)
        return E_INVALIDARG;
    String text(name);
    // A name that needed no change gives kFailed and stays as it is in the caller's buffer: the
    // result tells of a change, not of validity.
    if (!fileSystem.makeValidName(text, u'_', true))
        return kFailed;
    // Cleaning never lengthens the name, so it fits where it came from.
    text.copyTo16(name, 0, -1);
    return kDone;
}

std::int32_t FNFileSystem::Face::pathFromText(const char16_t* text, IPath** path)
{
    if (!text || !path)
        return E_INVALIDARG;
    *path = (new FNPath(ConstString(text), FPath::kFile))->asInterface();
    return kDone;
}

std::int32_t FNFileSystem::Face::selectFile(std::int32_t save, const char16_t* title, const FileTypeRecord* type,
                                            IPath** path)
{
    if (!type || !path)
        return E_INVALIDARG;
    FFileType fileType;
    fileType.fromRecord(*type);
    const ConstString titleText(title ? title : u"");
    // The same arguments go to one of two dialogs; save other than 0 picks the one for saving.
    // Without a choice the component gets null and kFailed.
    FNPath* chosen = save ? selectFileToSaveOfType(titleText, fileType, nullptr)
                          : selectFileToOpenOfType(titleText, fileType, nullptr);
    *path = chosen ? chosen->asInterface() : nullptr;
    return chosen ? kDone : kFailed;
}

std::int32_t FNFileSystem::Face::selectFolder(FUnknown*, const char16_t* title, FUnknown* start, IPath** path)
{
    if (!path)
        return E_INVALIDARG;
    FNPath* startFolder = start ? castToPath(start) : nullptr;
    // The start folder may be left out, but an object that is not a path is refused rather than
    // ignored.
    if (start && !startFolder)
        return E_INVALIDARG;
    // The leading colons pick the free function; without them the name would mean this method.
    FNPath* chosen = ::selectFolder(ConstString(title ? title : u""), startFolder);
    *path = chosen ? chosen->asInterface() : nullptr;
    return chosen ? kDone : kFailed;
}

std::int32_t FNFileSystem::Face::selectFiles(void* request)
{
    auto* asked = static_cast<FileSelectionRequest*>(request);
    // The request comes untyped, so the caller must really pass a FileSelectionRequest. The checks
    // cover what the code below relies on: a list for the choices, a count that is not negative,
    // and records whenever the count is above 0.
    if (!asked || !asked->chosen || asked->fileTypeCount < 0 || (asked->fileTypeCount > 0 && !asked->fileTypes))
        return E_INVALIDARG;
    FNPath* startFolder = asked->startFolder ? castToPath(asked->startFolder) : nullptr;
    if (asked->startFolder && !startFolder)
        return E_INVALIDARG;
    CmArray types(asked->fileTypeCount, 1);
    // The array owns the file types made below and frees them when the method ends, after the
    // dialog has closed.
    types.setOwnership(CmContainer::kOwning);
    for (std::int32_t i = 0; i < asked->fileTypeCount; ++i)
    {
        auto* type = new FFileType;
        type->fromRecord(asked->fileTypes[i]);
        types.add(type);
    }
    FileDialogContext context;
    context.selectorFlags = asked->flags;
    // The chosen paths arrive in the component's own list; a count of 0 or less gives kFailed.
    const std::int32_t count = selectFilesToOpen(ConstString(asked->title ? asked->title : u""), *asked->chosen,
                                                 &types, asked->typeIndex, startFolder, context);
    return count > 0 ? kDone : kFailed;
}

std::int32_t FNFileSystem::Face::folderExists(FUnknown* path)
{
    FNPath* native = castToPath(path);
    if (!native)
        return E_INVALIDARG;
    // Unlike remove, this asks with the component's own path, which is therefore marked as a
    // folder when the answer is yes.
    return resultOf(fileSystem.folderExists(native));
}

std::int32_t FNFileSystem::Face::createFolder(FUnknown* path)
{
    FNPath* native = castToPath(path);
    if (!native)
        return E_INVALIDARG;
    return resultOf(fileSystem.createFolder(native));
}

std::int32_t FNFileSystem::Face::getVolumeSerial(FUnknown* path, std::int32_t* serial)
{
    FNPath* native = castToPath(path);
    if (!native || !serial)
        return E_INVALIDARG;
    DWORD number = 0;
    // A volume that cannot be read gives the serial 0 with kDone, so a component has to take 0 as
    // not known.
    if (!GetVolumeInformationW(rootTextOf(native).text16(), nullptr, 0, &number, nullptr, nullptr, nullptr,
                               0))
        number = 0;
    *serial = static_cast<std::int32_t>(number);
    return kDone;
}

std::int32_t FNFileSystem::Face::getFileTime(FUnknown* path, std::int32_t which, FUnknown* time)
{
    FNPath* native = castToPath(path);
    CmTime* target = castToTime(time);
    if (!native || !target || (which != 0 && which != 1))
        return E_INVALIDARG;
    // which selects the time of the last change with 0 and the time of creation with 1; the other
    // one is left out by passing null.
    return resultOf(which == 0 ? fileSystem.getFileTimes(native, target, nullptr)
                               : fileSystem.getFileTimes(native, nullptr, target));
}
