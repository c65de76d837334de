#pragma once

// FNFileSystem: the file system of this machine's disks and the program's
// one global file system (instance). It maps native paths (FNPath) to the
// system's file calls, which take texts of fewer than FNPath::kNativeSize
// characters (a longer one fails there as too long), opens file streams
// (FFileStream), lists folders with FNFileIterator, reports drive kinds,
// volume names and free space, and cleans names.
//
// Paths with an archive scheme ("vqb:\<ID>\...", files/archivepaths.h) go
// to the mounted archive they name (FArchiveManager): opening (for reading
// only), existence, times, sizes and folder listings are answered by the
// archive's file system; changes to them fail here. The volume name of an
// archive path is its root ("vqb:\<ID>"); listVolumes with kArchive lists
// the mounted archives' roots.
//
// No lock: its operations run on the thread that calls them. Paths must be
// FNPath objects; any other path fails.

#include "base/cmlinkedlist.h"
#include "files/ffilesystem.h"
#include "files/ifilesystem.h"

#include <cstdint>
#include <memory>

class CmContainer;
class FFileType;
class DeviceChangeWindow;
class FNPath;
class FUrl;

class FNFileSystem : public FFileSystem
{
public:
    DECLARE_CMOBJECT_CLASS(FNFileSystem, FFileSystem)

    // The global file system, made on first use and kept to the end.
    static FNFileSystem* instance();

    // Answers IFileSystem's two IDs with its face.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    IFileSystem* asInterface() { return &face; }

    // Kinds of fileChanged.
    static constexpr std::int32_t kWritten = 1;
    static constexpr std::int32_t kRemoved = 2;
    static constexpr std::int32_t kRenamed = 4;

    // Drive kinds (bits).
    static constexpr std::uint32_t kHardDisk = 0x2;
    static constexpr std::uint32_t kRemovable = 0x4;
    static constexpr std::uint32_t kCompactDisc = 0x8;
    static constexpr std::uint32_t kRamDisk = 0x10;
    static constexpr std::uint32_t kNetwork = 0x20;
    static constexpr std::uint32_t kArchive = 0x40;

    // Creates (truncates) the file, and its folder when missing.
    [[nodiscard]] FStream* openFile(FPath* path, std::int32_t mode, std::int32_t* systemError) override;
    // Opens an existing file; a name typed in decomposed form finds its
    // precomposed twin, and the path takes that name.
    // A URL opened for reading goes to its protocol's handler; a "file" URL
    // is opened as its native path.
    [[nodiscard]] FStream* openStream(FPath* path, std::int32_t mode, std::int32_t* systemError) override;
    // A URL's stream is first closed by the URL's handler.
    bool closeStream(FStream* stream) override;
    // The stream of the URL's handler after a successful open, with a
    // reference for the caller (close it with closeStream); null when no
    // handler opens it.
    [[nodiscard]] FStream* openUrlStream(FUrl* url);
    // A read-only file is made writable first; a failed delete restores
    // its read-only attribute.
    bool removeFile(FPath* path) override;
    bool exists(FPath* path) override;
    bool rename(FPath* path, const ConstString& newName) override;
    bool moveFile(FPath* from, FPath* to, bool update) override;
    bool replaceFile(FPath* replacement, FPath* target) override;
    // The target path (the caller's) or null. A target that is an existing
    // folder receives the file under the source's name.
    FPath* copyFile(FPath* source, FPath* target, ProgressReporter* progress,
                    std::int32_t* systemError) override;
    // Creates the folder (a file path: its folder) and its missing parents.
    bool createFolder(FPath* path) override;
    bool setCurrentFolder(FPath* path) override;
    bool getVolumeName(FPath* path, String& name) override;
    bool removeFolder(FPath* path, bool recursive) override;
    // Modification and creation times in local time.
    bool getFileTimes(FPath* path, CmTime* modified, CmTime* created) override;
    std::int64_t getStreamSize(FStream* stream) override;
    std::int64_t getFileSize(FPath* path) override;
    // Trims (with trim), cuts to 260 characters and replaces \ * ? / : < >
    // | and " by the replacement ("_" for 0).
    bool makeValidName(String& text, char16_t replacement, bool trim) override;
    [[nodiscard]] FFileIterator* newIterator(FPath* folder, std::int32_t flags) override;
    // The mounted archive's answer for a path inside it; false for any
    // other path.
    bool askArchive(FPath* path) override;

    // Creates under target every folder found under source (not inside
    // target itself); false when the walk loses the source.
    bool copyFolderTree(FNPath* source, FNPath* target);
    // Copies the files of source into target, and its sub-folders to depth
    // (-1 without limit).
    void copyFolderContents(FNPath* source, FNPath* target, std::int32_t depth);
    // Removes the sub-folders that hold no files (recursively); false when
    // the folder holds a file.
    bool removeEmptyFolders(FNPath* folder);
    bool isFolderEmpty(FNPath* folder);
    // The path gets the type and its extension, and the file that name.
    bool changeType(FNPath* path, const FFileType& type);
    // True for an existing folder; the path becomes of folder type.
    bool folderExists(FPath* path);
    // What a path names, asked without opening it (opening a named pipe
    // waits for its writer): nothing, a file, a folder, or a device (a named
    // pipe, a socket or a device node: nothing to read to its end).
    enum class ItemKind
    {
        Missing,
        File,
        Folder,
        Device,
    };
    ItemKind getItemKind(FPath* path);
    // Adds every entry called name (exactly) below the folder to the list
    // as a new path; false.
    bool findFiles(const ConstString& name, FNPath* folder, CmContainer& list);
    // The size with three decimals and a translated unit, up to largestLevel
    // (1 bytes, 2 KB, 3 MB, 4 GB); false for an empty or missing file.
    bool formatFileSize(FPath* path, String& text, std::int32_t largestLevel);
    // The drive roots whose kind is in mask (0x80000000: unknown kinds) as
    // new paths.
    bool listVolumes(CmContainer& list, std::uint32_t mask);
    std::uint32_t getDriveKind(FPath* path);
    // "Harddisk", "Removable Drive", "Compact Disc", "Network Drive",
    // translated; null for other kinds.
    static const char16_t* driveKindName(std::uint32_t kind);
    // A new path: the root of the path.
    FNPath* getRoot(FPath* path);
    bool getVolumeSpace(FPath* path, std::int64_t& freeBytes, std::int64_t* totalBytes);
    bool isWritableLocation(FPath* path);
    // Sets or clears the read-only attribute of the item itself (never of
    // its folders); false when it already was as wished or cannot change.
    bool setWritable(FPath* path, bool writable);
    bool isHidden(FPath* path);
    // Moves the item (file or folder) to the recycle bin, the user's trash
    // on this host; reports kRemoved. False, the item left in place, when it
    // cannot go there.
    bool moveToRecycleBin(FPath* path);
    // The folder remembered under "Global Default" in "Default Paths": the
    // defaults pool's load hook reads it, its save hook stores it. Empty
    // until then. Borrowed; main thread.
    FNPath& getGlobalDefaultFolder() { return *globalDefaultFolder; }
    // Objects that receive "VolMount" and "VolUnmount" messages, made from
    // the device-change broadcasts by the hidden window "VelmorantDevWnd"
    // (devicechangewindow.h), which exists exactly while listeners do, or
    // posted with postVolumeMessage. The list holds no references: a
    // listener removes itself before it goes. Main thread only.
    void addVolumeListener(CmObject* listener);
    bool removeVolumeListener(CmObject* listener);
    // The device-change window; null while no listener is registered.
    HWND getDeviceWindow() const;
    // Posts a copy of a "VolMount" or "VolUnmount" message with the root
    // path (a copy, owned by the message) under "kRootPath" to each
    // listener, delivered at idle; false for any other name.
    bool postVolumeMessage(const char* name, const FNPath& rootPath);

    // Told of every change the file system makes (kinds above); nothing
    // listens on this host.
    virtual void fileChanged(std::int32_t kind, FPath* path, FPath* oldPath);

    // The native rules of roots and absolute paths.
    static bool isRootText(const ConstString& text);
    static bool isAbsolute(const FPath& path);
    // Keeps the first ":", replaces further ones and "/" " < > | by the
    // replacement ("_"), "?" by it or "S", "*" by it or "x".
    static bool makeValidFolderText(String& text, char16_t replacement);

    CmObject* clone() const override { return nullptr; }

protected:
    // The program has one (instance); tests derive their own.
    FNFileSystem();
    ~FNFileSystem() override;

private:
    // The IFileSystem face: counts and interfaces are the file system's.
    class Face : public IFileSystem
    {
    public:
        explicit Face(FNFileSystem& fileSystem) : fileSystem(fileSystem) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            return fileSystem.queryInterface(iid, obj);
        }
        std::uint32_t addRef() override { return fileSystem.addRef(); }
        std::uint32_t release() override { return fileSystem.release(); }
        std::int32_t openFile(FUnknown* path, std::int32_t mode, IByteStream** stream) override;
        std::int32_t openStream(FUnknown* path, std::int32_t mode, IByteStream** stream) override;
        std::int32_t closeStream(FUnknown* stream) override;
        std::int32_t remove(FUnknown* path) override;
        std::int32_t exists(FUnknown* path, bool* exists) override;
        std::int32_t rename(FUnknown* path, const char16_t* newName) override;
        std::int32_t moveFile(FUnknown* from, FUnknown* to, std::int32_t update) override;
        std::int32_t makeValidName(char16_t* name) override;
        std::int32_t pathFromText(const char16_t* text, IPath** path) override;
        std::int32_t selectFile(std::int32_t save, const char16_t* title, const FileTypeRecord* type,
                                IPath** path) override;
        std::int32_t folderExists(FUnknown* path) override;
        std::int32_t createFolder(FUnknown* path) override;
        std::int32_t getVolumeSerial(FUnknown* path, std::int32_t* serial) override;
        std::int32_t selectFolder(FUnknown* unused, const char16_t* title, FUnknown* start, IPath** path) override;
        std::int32_t getFileTime(FUnknown* path, std::int32_t which, FUnknown* time) override;
        std::int32_t selectFiles(void* request) override;

    private:
        // The stream of an open call as its IByteStream.
        std::int32_t handOut(FStream* stream, IByteStream** out);

        FNFileSystem& fileSystem;
    };

    CmLinkedList volumeListeners;
    std::unique_ptr<DeviceChangeWindow> deviceWindow;
    FNPath* globalDefaultFolder; // counted
    Face face{*this};
};

// The path as a native path with a reference for the caller, or null: a
// native path itself, a "file" URL as the native path of its file.
FNPath* toNativePath(FPath* path);
