#pragma once

// FPath: a path naming a file or a folder, independent of where it lives: a
// name (the last component), a directory text (everything before it, ending
// with the separator), a path type, flags and a file type. The full path is
// always directory followed by name. The separator is the backslash; a slash
// given on input is taken as one.
//
// FNPath (files/fnpath.h) is the native path built on it; URLs derive from
// it too. Components receive paths through the IPath face, a member object
// that forwards to the path (the path's own operations and the interface
// share names with different results).
//
// Paths are values with a reference count; they touch the disk only where an
// operation says so. Not thread-safe: their users lock.

#include "base/cmobject.h"
#include "base/ffiletype.h"
#include "base/fstring.h"
#include "files/ipath.h"

#include <cstdint>

class FPath : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FPath, CmObject)

    // Path types.
    static constexpr std::uint16_t kFile = 0;
    static constexpr std::uint16_t kFolder = 1;
    // A listed file whose name ends in ".lnk".
    static constexpr std::uint16_t kShellLink = 2;
    // Stored, copied and reported only; nothing of this system makes it.
    static constexpr std::uint16_t kOtherType = 3;

    // Flags.
    static constexpr std::uint16_t kHidden = 0x1;

    FPath() : face(*this) {}
    // Either text may be null.
    FPath(const char16_t* name, const char16_t* directory, std::uint16_t pathType);
    // Through the generic split of setFullPath.
    FPath(const ConstString& fullPath, std::uint16_t pathType);
    // The folder's directory, plus its name and a backslash when it is a
    // folder.
    FPath(const ConstString& name, const FPath& folder, std::uint16_t pathType);
    FPath(const FPath& other);
    // The other object's path type, full path and file type.
    explicit FPath(IPath* other);
    FPath& operator=(const FPath& other);

    // Answers IPath's two IDs with the face.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    IPath* asInterface() { return &face; }

    virtual void setName(const ConstString& text)
    {
        pathName.assign(text);
        pathName.text16();
    }
    virtual const String& name() const { return pathName; }
    // The extension by the extension rules, checked against the file type
    // when it is set. False when there is none.
    virtual bool getExtension(String& out) const;
    // The name without the point and the extension found with checkType.
    // Always true.
    virtual bool getBaseName(String& out, bool checkType) const;
    // Finds a free name beside the existing one; plain paths cannot (false).
    virtual bool makeUniqueName() { return false; }
    virtual void setFileType(const FFileType& type) { fileType = type; }
    // Appends the file type's extension; plain paths do nothing.
    virtual void addExtension(bool replace) { (void)replace; }
    // The file type from the name's extension in lower case ("???" without
    // one).
    virtual void updateFileType(bool detect);
    virtual bool isPathType0() const { return pathType == kFile; }
    virtual bool isFolder() const { return pathType == kFolder; }
    virtual bool isPathType2() const { return pathType == kShellLink; }
    virtual bool isPathType3() const { return pathType == kOtherType; }
    virtual bool isVisible() const { return (flags & kHidden) == 0; }
    // Goes into the named item of the current folder.
    virtual void descend(const ConstString& childName, std::uint16_t type);
    // Goes up to the folder holding the item; false at the top.
    virtual bool ascend();
    virtual bool isRoot() const;
    // Plain rule: the directory is empty or begins with a backslash.
    virtual bool isAbsolute() const;
    // This path lies in the folder or is it, by its full text (the match
    // need not end at a separator).
    virtual bool isInside(const FPath& folder) const;
    virtual const String& directory() const { return pathDirectory; }
    // A backslash is appended to a text that does not end with one.
    virtual void setDirectory(const ConstString& text);
    virtual bool getFullPath(String& out) const;
    virtual bool setFullPath(const ConstString& text, std::uint16_t type);
    virtual bool isCaseSensitive() const { return true; }
    // Plain rule: exactly one backslash.
    virtual bool isRootText(const ConstString& text) const;

    // The file type, filled in on first use: "Directory" (translated) for a folder,
    // updateFileType (detecting the content) for anything else.
    const FFileType& getFileType();
    // The file type as it stands, not filled in.
    const FFileType& currentFileType() const { return fileType; }
    std::uint16_t getPathType() const { return pathType; }
    void setPathType(std::uint16_t type) { pathType = type; }
    std::uint16_t getFlags() const { return flags; }
    void setFlags(std::uint16_t newFlags) { flags = newFlags; }
    // Copies name, directory, path type, file type and flags.
    virtual void assign(const FPath& other);
    bool isSamePath(const FPath& other) const { return compare(&other) == 0; }

    bool isEqual(const CmObject* other) const override;
    // -1 when other is no FPath; else directories, then names, compared
    // case-sensitively.
    std::int32_t compare(const CmObject* other) const override;
    // (h * 64 + c) mod size over the directory's and the name's characters.
    std::int32_t hash(std::int32_t tableSize) const override;
    bool readBinary(FObjectArchive&) override { return false; }
    bool writeBinary(FObjectArchive&) override { return false; }
    CmObject* clone() const override { return new FPath(*this); }

protected:
    // Where the extension begins (the index after the point), or -1.
    std::int32_t extensionStart(bool checkType) const;
    // The generic split of setFullPath.
    void splitFullPath(const ConstString& text, std::uint16_t type);

    String pathName;
    FFileType fileType;
    std::uint16_t flags = 0;
    std::uint16_t pathType = kFile;
    String pathDirectory;

private:
    // The IPath face: counts and interfaces are the path's.
    class Face : public IPath
    {
    public:
        explicit Face(FPath& path) : path(path) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            return path.queryInterface(iid, obj);
        }
        std::uint32_t addRef() override { return path.addRef(); }
        std::uint32_t release() override { return path.release(); }
        std::int32_t getFullPath(char16_t* buffer, std::int32_t bufferSize) override;
        std::int32_t setFullPath(const char16_t* text, std::int32_t type) override;
        std::int32_t setName(const char16_t* text) override;
        std::int32_t getName(char16_t* buffer, std::int32_t bufferSize) override;
        std::int32_t getDirectory(char16_t* buffer, std::int32_t bufferSize) override;
        std::int32_t getPathType(std::int32_t* type) override;
        std::int32_t descend(const char16_t* name, std::int32_t type) override;
        std::int32_t ascend() override;
        std::int32_t getFileType(FileTypeRecord* record) override;
        std::int32_t setFileType(const FileTypeRecord* record) override;
        std::int32_t makeUniqueName() override;
        std::int32_t clone(IPath** copy) override;
        std::int32_t addExtension(std::int32_t replace) override;
        std::int32_t getExtension(char16_t* buffer, std::int32_t bufferSize) override;
        std::int32_t getBaseName(char16_t* buffer, std::int32_t bufferSize) override;

    private:
        FPath& path;
    };
    Face face;
};

// The object behind any interface pointer when it is of the named class, or
// null. The pointer is borrowed: the caller's reference keeps it alive.
class FNPath;
class FStream;
class CmTime;
FNPath* castToPath(FUnknown* unknown);
FPath* castToFPath(FUnknown* unknown);
FStream* castToStream(FUnknown* unknown);
CmTime* castToTime(FUnknown* unknown);
