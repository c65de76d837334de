#pragma once

// FVFileSystem: one file-system face on either a folder of the disk or an
// archive file, chosen by the path it is made on, so that callers (the skin
// loader) read the same relative paths from both. On a folder, paths are
// relative to it and go to the native file system; a path that would climb
// out of the folder ("..") is refused. On an archive file, the handler
// registered for the file's type (files/vfshandler.h) makes the archive's
// file system, which takes the paths as they are. Made read-only, it
// refuses every change.
//
// FVFileIterator lists a folder of the inner file system with the paths
// mapped back.
//
// Not thread-safe: one thread uses it at a time.

#include "files/ffileiterator.h"
#include "files/ffilesystem.h"

#include <cstdint>

class FNPath;

class FVFileSystem : public FFileSystem
{
public:
    DECLARE_CMOBJECT_CLASS(FVFileSystem, FFileSystem)

    static constexpr std::int32_t kRead = 0x1;
    static constexpr std::int32_t kWrite = 0x2;

    // The path must be a native path (FNPath) of a folder or of an archive
    // file with a handler; otherwise every operation fails.
    FVFileSystem(FPath* path, bool readOnly);
    ~FVFileSystem() override;
    FVFileSystem(const FVFileSystem&) = delete;
    FVFileSystem& operator=(const FVFileSystem&) = delete;

    [[nodiscard]] FStream* openFile(FPath* path, std::int32_t mode, std::int32_t* systemError) override;
    [[nodiscard]] FStream* openStream(FPath* path, std::int32_t mode, std::int32_t* systemError) override;
    bool closeStream(FStream* stream) override;
    bool removeFile(FPath* path) override;
    bool exists(FPath* path) override;
    bool rename(FPath* path, const ConstString& newName) override;
    bool moveFile(FPath* from, FPath* to, bool update) override;
    // The target path argument on success, null otherwise.
    FPath* copyFile(FPath* source, FPath* target, ProgressReporter* progress,
                    std::int32_t* systemError) override;
    bool createFolder(FPath* path) override;
    bool getVolumeName(FPath* path, String& name) override;
    bool removeFolder(FPath* path, bool recursive) override;
    bool getFileTimes(FPath* path, CmTime* modified, CmTime* created) override;
    std::int64_t getStreamSize(FStream* stream) override;
    std::int64_t getFileSize(FPath* path) override;
    bool makeValidName(String& text, char16_t replacement, bool trim) override;
    [[nodiscard]] FFileIterator* newIterator(FPath* folder, std::int32_t flags) override;

    bool isOpen() const { return inner != nullptr; }
    void setWritable(bool writable);
    // The inner file system's path for a path of this one (a new object), or
    // null when there is none or the path leads out of the root folder.
    FPath* mapPath(FPath* path) const;
    // This file system's path for a path of the inner one (a new object).
    FPath* unmapPath(FPath* innerPath) const;
    // Borrowed; null when there is none.
    FFileSystem* getInner() const { return inner; }

private:
    FPath* sourcePath = nullptr;
    FFileSystem* inner = nullptr; // counted unless innerIsGlobal
    bool innerIsGlobal = false;
    FNPath* rootFolder = nullptr;
    std::int32_t access;
};

class FVFileIterator : public FFileIterator
{
public:
    DECLARE_CMOBJECT_CLASS(FVFileIterator, FFileIterator)

    // Takes over the inner iterator; counts the file system.
    FVFileIterator(FVFileSystem* fileSystem, FFileIterator* innerIterator, FPath* folder);
    ~FVFileIterator() override;
    FVFileIterator(const FVFileIterator&) = delete;
    FVFileIterator& operator=(const FVFileIterator&) = delete;

    FPath* current() override { return item; }
    FPath* next() override;
    void rewind() override;
    CmObject* clone() const override { return nullptr; }

private:
    FVFileSystem* fileSystem; // counted
    FFileIterator* innerIterator;
    FPath* item = nullptr; // counted
};

// Copies every file below the folder of one file system to the same path in
// another, making the folders on the way; false at the first failure.
bool copyTree(FFileSystem* source, FPath* folder, FFileSystem* target, ProgressReporter* progress);
