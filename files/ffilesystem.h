#pragma once

// FFileSystem: the abstract file system: opening, testing, renaming, copying
// and listing files, whatever holds them. An operation that a file system
// does not override fails harmlessly (false, null, 0). Every file system
// inherits the copy of a file with progress (copyFile) and the counting of a
// folder's contents (countItems); copyFileBetween copies between two file
// systems. The native file system (FNFileSystem) is the program's global
// one.
//
// Open modes are the bits of FFileStream (files/ffilestream.h). System
// errors reach callers through an optional out value.
//
// File systems have no lock: one thread uses a file system at a time.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>

class CmTime;
class FFileIterator;
class FPath;
class FStream;
class ProgressReporter;

class FFileSystem : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FFileSystem, CmObject)

    // Creates (or truncates) a file.
    [[nodiscard]] virtual FStream* openFile(FPath* path, std::int32_t mode, std::int32_t* systemError);
    // Opens an existing file.
    [[nodiscard]] virtual FStream* openStream(FPath* path, std::int32_t mode, std::int32_t* systemError);
    // Closes and releases a stream of this file system.
    virtual bool closeStream(FStream* stream);
    virtual bool removeFile(FPath* path);
    virtual bool exists(FPath* path);
    virtual bool rename(FPath* path, const ConstString& newName);
    virtual bool moveFile(FPath* from, FPath* to, bool update);
    // Puts the file replacement in the place of target, which may exist, so
    // that target names either its old file or the replacement, never
    // nothing: the last step of every safe save. The base cannot (false).
    virtual bool replaceFile(FPath* replacement, FPath* target);
    // Copies a file into a new target; an existing target is never
    // overwritten. The target path (borrowed: the caller's) or null.
    virtual FPath* copyFile(FPath* source, FPath* target, ProgressReporter* progress,
                            std::int32_t* systemError);
    virtual bool createFolder(FPath* path);
    virtual bool setCurrentFolder(FPath* path);
    virtual bool getVolumeName(FPath* path, String& name);
    virtual bool removeFolder(FPath* path, bool recursive);
    // True with the times untouched in the base.
    virtual bool getFileTimes(FPath* path, CmTime* modified, CmTime* created);
    virtual std::int64_t getStreamSize(FStream* stream);
    virtual std::int64_t getFileSize(FPath* path);
    virtual bool askArchive(FPath* path);
    // Cleans a text to a valid file name; true when it changed anything.
    // The base changes nothing.
    virtual bool makeValidName(String& text, char16_t replacement, bool trim);
    // A new iterator over the folder, deleted by the caller; null in the base.
    [[nodiscard]] virtual FFileIterator* newIterator(FPath* folder, std::int32_t flags);
    // The entries of a folder: files count 1 and, with total, add their
    // sizes; folders count 1 when countFolders, and with recursive their own
    // contents are added.
    virtual std::int32_t countItems(FPath* folder, bool countFolders, bool recursive, std::int64_t* total);

    CmObject* clone() const override { return nullptr; }

    // The copy in 64 KB steps from a file of one file system into a new file
    // of another. Without overwrite an existing target fails; with it the
    // copy goes to a new file beside the target, which replaces the target
    // only when the copy is complete, so a failed or cancelled copy leaves
    // the old target as it was. A failed or cancelled copy leaves no new
    // file behind. The target path (borrowed) or null.
    static FPath* copyFileBetween(FFileSystem* sourceSystem, FPath* source, FFileSystem* targetSystem,
                                  FPath* target, ProgressReporter* progress, bool overwrite,
                                  std::int32_t* systemError);
    // A new string: text followed by suffix.
    static String concatText(const ConstString& text, const ConstString& suffix);

    // The size of one copy step.
    static constexpr std::int32_t kCopyBlock = 65536;

protected:
    FFileSystem() = default;
};
