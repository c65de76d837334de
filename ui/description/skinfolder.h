#pragma once

// SkinFolder: the folder of a skin, the only place its description may open
// files from (the description file itself, its includes, translations and
// resources). Names are relative to the folder with "\" or "/" between
// parts; a name that could leave the folder (absolute, with a drive, a
// network path or a ".." step) opens nothing. Files open through a file
// system, the native one unless another is given: a skin held in an archive
// is the folder "" of the archive's file system, so that its names stay
// inside the archive. Main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>

class FFileSystem;
class FPath;
class FStream;

class SkinFolder : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(SkinFolder, CmObject)

    // folder: the native path of the folder ("C:\skins\dark"), or a folder
    // inside the given file system ("" for its root).
    explicit SkinFolder(const ConstString& folder, FFileSystem* fileSystem = nullptr);
    ~SkinFolder() override;
    // A folder is not copied: descriptions share it by reference.
    CmObject* clone() const override { return nullptr; }

    // Opens a file of the skin for reading; null for a name outside the
    // folder or a file that cannot be opened. Close it with close.
    [[nodiscard]] FStream* open(const String& name);
    void close(FStream* stream);
    [[nodiscard]] bool exists(const String& name);
    // The file's size in bytes; 0 or less when it cannot be told.
    [[nodiscard]] std::int64_t getFileSize(const String& name);
    [[nodiscard]] const String& getFolder() const { return folder; }
    [[nodiscard]] FFileSystem* getFileSystem() const { return fileSystem; }

    // The folder part of a relative name ("sub\a.xml" gives "sub"), empty
    // for a bare file name.
    static void folderOf(const String& name, String& out);

private:
    // The full native path of a name inside the folder; false when the
    // name would leave it.
    [[nodiscard]] bool fullPath(const String& name, String& out) const;
    // A new path object of that full path, of the kind the file system
    // takes (native paths for the native one).
    [[nodiscard]] FPath* makePath(const String& text) const;

    FFileSystem* fileSystem;
    String folder;
};
