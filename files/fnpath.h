#pragma once

// FNPath: the native path of this system, on FPath. It splits and joins
// native texts ("C:\Music\Song.wav"; a host path typed as "/home/ann/x" is
// taken as C:\home\ann\x), resolves names inside the standard folders (the
// path kinds), finds free numbered names, and stores itself in binary and
// attribute form. Names compare without regard to case. Whether a text is a
// root or an absolute path follows the native file system's rules
// (FNFileSystem::isRootText and isAbsolute).
//
// Not thread-safe: its users lock.

#include "files/fpath.h"

#include <cstdint>

class FNPath : public FPath
{
public:
    DECLARE_CMOBJECT_CLASS(FNPath, FPath)

    // The longest native text is one less than this: the host's longest
    // path after the drive "C:" (the platform's kMaxPathLength), not the old
    // MAX_PATH.
    static constexpr std::int32_t kNativeSize = 4098;

    // Path kinds: names inside a standard folder (StandardFolders).
    static constexpr std::int32_t kSettingsFolder = 1;
    static constexpr std::int32_t kTempFolder = 2;
    static constexpr std::int32_t kApplicationFolder = 3;
    static constexpr std::int32_t kSystemFolder = 4;

    explicit FNPath(std::uint16_t pathType = kFile) { this->pathType = pathType; }
    FNPath(const ConstString& nativeText, std::uint16_t pathType);
    // The name inside the parent: directory := parent's directory + its name
    // + a backslash.
    FNPath(const ConstString& name, const FPath& parent, std::uint16_t pathType);
    // The name inside a standard folder (resolveKind; check with
    // isResolved). When that fails the path stays empty of a directory, but
    // for a folder that is missing and could not be made: then it names the
    // file in that folder, unresolved.
    FNPath(const ConstString& name, std::int32_t kind, std::uint16_t pathType, const char16_t* subFolder,
           bool create);
    FNPath(const FNPath& other);
    explicit FNPath(IPath* other);
    // The target relative to the base folder (makeRelative).
    FNPath(const FNPath& base, const FNPath& target);
    FNPath& operator=(const FNPath& other);

    // Keeps the name when it is free; else the base numbered "-01", "-02",
    // ... (on a first collision of a file, after the highest number the
    // folder's files of that base carry), the extension kept as it stands.
    bool makeUniqueName() override;
    void addExtension(bool replace) override;
    void updateFileType(bool detect) override;
    bool isAbsolute() const override;
    bool setFullPath(const ConstString& text, std::uint16_t type) override;
    bool isCaseSensitive() const override { return false; }
    bool isRootText(const ConstString& text) const override;

    // Cleans the name (FNFileSystem::makeValidName, trimmed) and the
    // directory (FNFileSystem::makeValidFolderText).
    virtual void makeValid(char16_t replacement);
    // The low 32 bits of the size the folder listing reported; -1 unknown.
    virtual std::int32_t getListedSize() const { return listedSize; }
    // Writes the native text into a buffer of kNativeSize characters; a text
    // too long for it gives the empty text. False then.
    virtual bool toNative(char16_t* buffer) const;
    // Splits a native text into directory and name; null changes nothing.
    virtual void fromNative(const ConstString& text);

    void setListedSize(std::int32_t size) { listedSize = size; }

    // Points the directory at a standard folder (kinds 1 to 4; others keep
    // the directory) and, with a sub-folder text, into that folder. Folders
    // are created with create, and must exist otherwise. False before the
    // standard folders are set up, when a folder is missing or cannot be
    // made, and when the name or the sub-folder would lead out of the
    // standard folder (a separator or ".." in the name, an absolute
    // sub-folder or one with a ".." component).
    bool resolveKind(std::int32_t kind, const char16_t* subFolder, bool create);
    // True for one name that stays in the folder it is put in: not empty,
    // not "." or "..", no separator ("\\" or "/"), no colon (a drive or a
    // stream) and no control character. Names from stored data or from a
    // user pass this before they become part of a path.
    [[nodiscard]] static bool isPlainName(const ConstString& name);
    bool isResolved() const { return resolved; }

    // The folders remembered in the defaults group "Default Paths" (version
    // 0), by key ("Global Default", one key per file type of the file
    // dialogs). setDefaultPath stores this path's full text under the key;
    // false for a null or empty key. getDefaultPath takes the text stored
    // under the key (name and directory as fromNative splits it, an empty
    // file type), keeping its own path type and flags; false, the path
    // unchanged, when nothing is stored. The remembered text is given back as
    // it was stored: the folder may have gone since, and callers that need it
    // test it (FNFileSystem::folderExists).
    bool setDefaultPath(const char* key) const;
    bool getDefaultPath(const char* key);

    // When the native text ends in ".lnk" (in any case), the path becomes the
    // target of that shell link. False, the path unchanged, for any other
    // name and when the link cannot be read or its target is gone.
    bool resolveShellLink();

    // The target relative to the base folder ("..\a\b.txt"); false unless
    // both are given, the base is a folder and the target absolute.
    bool makeRelative(const FNPath* base, const FNPath* target);
    // A relative path made absolute from the base folder; an absolute one
    // stays (false).
    bool makeAbsolute(const FNPath& base);
    // The leading ".." components of the directory.
    std::int32_t countParentSteps() const;

    // Copies name, path type, file type and directory (not the flags).
    void assign(const FPath& other) override;

    bool isEqual(const CmObject* other) const override;
    std::int32_t compare(const CmObject* other) const override;
    // name, file type, int32 format (1), int16 path type, directory. Reading
    // also takes format 2 (slash separators) and format 0 (a legacy record
    // instead of the directory); false when the record is cut short or its
    // name holds a separator.
    bool writeBinary(FObjectArchive& archive) override;
    bool readBinary(FObjectArchive& archive) override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    CmObject* clone() const override { return new FNPath(*this); }

private:
    // A directory that is not empty ends with a backslash when there is a name.
    void terminateDirectory();

    std::int32_t listedSize = -1;
    bool resolved = false;
};
