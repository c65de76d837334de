#pragma once

// FResourceArchive: the file system over a resource archive, one file that
// packs a tree of folders and files ("Velmorant Resource File", extension
// "vqb"), optionally compressed entry by entry through a compression engine.
// It reads the archive's directory into a tree of FResourceEntry nodes,
// serves each entry as a stream (compressed ones decompressed), and writes
// archives: a new one from a folder of the disk, or a rewrite of an open one
// with its changed entries (FFileArchive keeps changes in its cache folder).
//
// File layout (little-endian): the header line "Velmorant Resource File\r\n",
// the entries' bytes, the directory, the trailer. Trailer: [version 2 and
// 3: the engine's class ID as 32 hexadecimal digits, zeros for none],
// directory size, entry count, trailer size (16 or 48), magic
// (resourcearchiveversions.h). Directory records: int32 flags
// (FResourceEntry), offset and stored size (int32, int64 from version 3),
// the uncompressed size when compressed, the name zero-terminated
// (FStreamer::writeStringUtf8). The records list the root's children
// depth-first; each folder's children end with a folder record "..".
//
// Archives come from outside: every size, offset and count of the trailer
// and the directory is checked against the file before it is used, names
// must be plain components (FFileArchiveNode::isValidName) and folders nest
// at most FFileArchiveNode::kMaxDepth deep; an archive that breaks any of
// this does not open.
//
// Not thread-safe: one thread uses an archive at a time.

#include "files/ffilearchive.h"

#include <cstdint>

class FCompressionEngine;
class FFileType;
class IResourceArchiveListener;
class FUID;

class FResourceArchive : public FFileArchive
{
public:
    DECLARE_CMOBJECT_CLASS(FResourceArchive, FFileArchive)

    // Flags of createFromFolder, createArchive and save.
    static constexpr std::int32_t kIncludeSubfolders = 0x1;
    static constexpr std::int32_t kCompress = 0x2;
    static constexpr std::int32_t kSkipEmptyFolders = 0x4;

    // The header line and its length.
    static constexpr const char* kHeader = "Velmorant Resource File\r\n";
    static constexpr std::int32_t kHeaderSize = 25;

    explicit FResourceArchive(FPath* path);
    explicit FResourceArchive(FStream* stream);
    ~FResourceArchive() override;

    // Reads the header, trailer and directory; false, closed, for anything
    // that is not a sound archive or whose engine is not installed.
    bool open() override;
    // Releases the engine, then closes.
    bool close() override;
    FFileArchiveNode* createNode(bool isFolder) override;
    // A compressed entry is decompressed as it is read.
    [[nodiscard]] FStream* openStream(FPath* path, std::int32_t mode, std::int32_t* systemError) override;
    // A compressed entry's stream: its uncompressed size.
    std::int64_t getStreamSize(FStream* stream) override;
    // Writes a new archive (at the archive's path) of the folder's files,
    // with kIncludeSubfolders of its subfolders too, with kCompress
    // compressed, with kSkipEmptyFolders leaving out folders without files.
    // Empty files are left out. The archive stays open on the new file.
    bool createFromFolder(FPath* folder, std::int32_t flags, ProgressReporter* progress) override;
    // Writes the current tree (changed entries from the cache, removed ones
    // left out) into a new archive at target, or, without target, into a
    // new file beside the archive that then replaces it; the old file stays
    // when anything fails. The archive is open again afterwards.
    bool save(std::int32_t flags, FPath* target, ProgressReporter* progress) override;

    // Creates the archive file (a path archive only): the header and an
    // empty root; with kCompress the engine of the class ID (the first
    // installed one for null).
    bool createArchive(std::int32_t flags, const FUID* engineID);
    void setListener(IResourceArchiveListener* newListener) { listener = newListener; }
    // Takes the engine with that class ID, or the first installed one for
    // null; true when an engine is set.
    bool setCompressionEngine(const FUID* engineID);
    FCompressionEngine* getCompressionEngine() const { return compressionEngine; }
    // Appends the directory and the trailer at the stream's position.
    bool writeDirectory();
    // Copies or compresses one entry's bytes from source to target's
    // position and records where they went in the node. False when a
    // read or write fails or the progress is cancelled.
    bool addEntryData(FStream* source, FStream* target, FFileArchiveNode* node, ProgressReporter* progress);

    // Replaces one entry's content with a file of the disk and rewrites the
    // archive.
    static bool replaceEntry(FPath* archivePath, FPath* entryPath, FPath* contentPath);

    // Whether a missing engine is shown to the user (true at start).
    static void setShowArchiveErrors(bool show);
    // "Velmorant Resource File", registered at start-up.
    static const FFileType& fileType();

private:
    // Reads the records of one folder level; the records consumed, or -1.
    std::int32_t readEntries(FStream& directory, FFileArchiveNode* parent, std::int32_t remaining,
                             std::int32_t version, std::int32_t depth, std::int64_t dataEnd);
    // Writes the records of a folder's children; their count.
    std::int32_t writeEntries(FStream& directory, FFileArchiveNode* folder, std::int32_t version);
    bool addFolder(FFileArchiveNode* parent, FPath* folder, std::int32_t flags, ProgressReporter* progress,
                   std::int32_t depth);
    bool copyEntries(FFileArchiveNode* folder, FResourceArchive& target, ProgressReporter* progress);
    std::int32_t writeVersion() const;

    FCompressionEngine* compressionEngine = nullptr; // counted
    IResourceArchiveListener* listener = nullptr;    // not counted
    bool utf8Names = true;
};
