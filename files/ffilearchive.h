#pragma once

// FFileArchive: the base of the file systems that live inside one archive
// file. The archive's content is a tree of FFileArchiveNode objects, each
// file node pointing at a byte range of the archive file, which reading
// serves as a stream (openEntryStream). Paths are FPath values naming places
// inside the archive ("\Folder\File.ext"), matched ignoring case.
//
// Changing an archive never touches the archive file: an entry opened for
// writing is first copied into a cache folder on disk, and from then on the
// cached copy stands for the entry until the archive is rewritten (the
// format's save). Removing marks a node. The cache folder is "File Archive"
// in the system's temporary folder; a persistent cache (kPersistentCache)
// keeps a name made from the archive's path and survives the archive object,
// any other is removed with it.
//
// Archives open on a path (the file is opened and closed through the global
// file system) or on a stream (kept, counted, never closed here). Entry
// streams (FFileArchiveSubStream) read the archive's stream, or with
// kSeparateStreams each a stream of the file of its own; an entry stream
// keeps its archive alive.
//
// Not thread-safe: one thread uses an archive at a time.

#include "files/ffilesystem.h"

#include <atomic>
#include <cstdint>

class FConsole;
class FFileArchiveNode;
class FNPath;
class FPath;
class FStream;

class FFileArchive : public FFileSystem
{
public:
    DECLARE_CMOBJECT_CLASS(FFileArchive, FFileSystem)

    // Archive flags.
    static constexpr std::int32_t kPersistentCache = 0x1;
    static constexpr std::int32_t kSeparateStreams = 0x2;

    // A copy of the path is kept.
    explicit FFileArchive(FPath* path);
    // The stream is counted.
    explicit FFileArchive(FStream* stream);
    ~FFileArchive() override;
    FFileArchive(const FFileArchive&) = delete;
    FFileArchive& operator=(const FFileArchive&) = delete;

    // The entry's cache file, created (and the node made and marked cached
    // when missing), so every write goes to the cache.
    [[nodiscard]] FStream* openFile(FPath* path, std::int32_t mode, std::int32_t* systemError) override;
    // An entry for reading, or (mode kWrite) its cache copy; null for
    // folders, removed entries and entries without bytes.
    [[nodiscard]] FStream* openStream(FPath* path, std::int32_t mode, std::int32_t* systemError) override;
    bool closeStream(FStream* stream) override;
    // Marks the node removed (and removes its cache file).
    bool removeFile(FPath* path) override;
    bool exists(FPath* path) override;
    // A new plain name; false for names that are not one component.
    bool rename(FPath* path, const ConstString& newName) override;
    // A cached entry's file times, else the archive file's.
    bool getFileTimes(FPath* path, CmTime* modified, CmTime* created) override;
    std::int64_t getStreamSize(FStream* stream) override;
    // The stored size (of a cached entry: its cache file's size); 0 for
    // folders.
    std::int64_t getFileSize(FPath* path) override;
    [[nodiscard]] FFileIterator* newIterator(FPath* folder, std::int32_t flags) override;

    // Builds a new archive of a folder of the disk; the base cannot.
    virtual bool createFromFolder(FPath* folder, std::int32_t flags, ProgressReporter* progress);
    // A path archive opens its file for reading; true when a stream is open.
    virtual bool open();
    // Writes the archive anew; the base cannot.
    virtual bool save(std::int32_t flags, FPath* target, ProgressReporter* progress);
    // A path archive closes its file; the tree is released.
    virtual bool close();
    virtual bool isOpen() const { return stream != nullptr; }
    // Attaches the files found in the cache folder to their nodes (making
    // the missing nodes with createMissing). Needs a path archive.
    virtual bool rebuildFromCache(bool createMissing);
    // Copies one file of the archive to a new file of the disk.
    virtual bool extractEntry(FPath* path, FNPath* target, ProgressReporter* progress);
    // Copies a folder of the archive with everything below it into the
    // target folder of the disk (into a subfolder of the source folder's
    // name, unless it is the root).
    virtual bool extractFolder(FPath* path, FNPath* target, ProgressReporter* progress);
    // A file outside the cache folder that stands for the entry from now on.
    virtual bool setCachedFile(FPath* path, FPath* file);
    // A new node of the archive's kind; the base makes none.
    virtual FFileArchiveNode* createNode(bool isFolder);
    // A new stream over the node's bytes in the archive file, or null.
    virtual FStream* openEntryStream(FFileArchiveNode* node);

    bool extractAll(FNPath* target, ProgressReporter* progress);
    // Lists the archive's tree on the console (FFileArchiveNode::dump from
    // the root); false without root or when nothing can write to a console.
    bool dump(FConsole* console) const;
    // A tree model (GTree) over the root node, made on first use with an
    // empty title and sorted entries, and released when the root goes (by
    // close). Borrowed; null without root, and in a program without the
    // tree model (TreeModelMaker).
    CmObject* getTree();
    // The archive file's name; empty for an archive on a stream.
    void archiveName(String& out) const;

    // The node the path names (the root for "\" or ""), or null. Borrowed.
    FFileArchiveNode* findNode(FPath* path) const;
    // The node the path names, with the folders and the file on the way
    // made when missing; null when a component is no valid name. Borrowed.
    FFileArchiveNode* makeNodePath(FPath* path);
    // The cache folder (made once; not yet created on disk). Borrowed.
    FNPath* getCacheFolder();
    // The node's cache file as a new path: its attached file, or the path
    // inside the cache folder. Null when it would be longer than a native
    // path may be or a component is no valid name.
    FNPath* getCacheFile(FPath* path, FFileArchiveNode* node);

    FFileArchiveNode* getRoot() const { return root; }
    // Borrowed; null for an archive on a stream.
    FPath* getPath() const { return path; }
    FStream* getStream() const { return stream; }
    std::int32_t getArchiveFlags() const { return archiveFlags; }
    void setArchiveFlags(std::int32_t flags) { archiveFlags = flags; }
    std::int32_t getOpenEntryStreams() const { return openEntryStreams.load(); }

protected:
    friend class FFileArchiveSubStream;

    // Replaces the tree; the archive takes over the caller's reference.
    void setRoot(FFileArchiveNode* node);
    // Makes the root (a folder node) when there is none.
    FFileArchiveNode* ensureRoot();
    // Takes over the caller's reference to an open stream.
    void setStream(FStream* newStream);
    // Closes the stream of a path archive; keeps that of a stream archive.
    void closeStreamOnly();

    FPath* path = nullptr;     // counted copy
    FStream* stream = nullptr; // counted
    FFileArchiveNode* root = nullptr;
    FNPath* cacheFolder = nullptr;
    std::int32_t archiveFlags = 0;
    std::atomic<std::int32_t> openEntryStreams{0};

private:
    // Copies an entry's content into its cache file.
    bool copyToCache(FPath* at, FFileArchiveNode* node, FNPath* cacheFile, std::int32_t* systemError);
    bool extractNode(FFileArchiveNode* node, FNPath* target, ProgressReporter* progress);

    // The stream an archive made on a stream was given.
    FStream* givenStream = nullptr; // counted
    // The tree model over root; released before root changes.
    CmObject* tree = nullptr; // counted
};
