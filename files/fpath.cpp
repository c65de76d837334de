/*
 * Splits, joins, walks and compares paths held as two texts, a directory and a name, beside a path
 * type, flags and a file type. Full texts enter through splitFullPath, which cuts them in two;
 * descend moves the name into the directory, and ascend takes the last directory component back as
 * the name. The face calls the same methods for interface clients and turns their results into
 * codes and caller-supplied buffers. The cast functions at the end recover objects from interface
 * pointers.
 */
#include "files/fpath.h"

#include "base/cmtime.h"
#include "base/fstream.h"
#include "files/fnpath.h"
#include "files/translatedtext.h"

#include <cstring>
#include <initializer_list>

MetaClass FPath::metaClassRecord("FPath", createObject<FPath>, nullptr, &CmObject::metaClassRecord);

namespace
{
constexpr char16_t kSeparator = u'\\';

const TranslatedText folderTypeName("Directory");

bool endsWithSeparator(const String& text)
{
    return text.length() > 0 && text.getChar16(text.length() - 1) == kSeparator;
}

std::uint16_t mappedType(std::int32_t type)
{
    // The range is tested before the cast to 16 bits, which would turn 65537 into 1. Numbers
    // outside 1 to 3 become a plain file, so 7 and -1 both give 0.
    return type >= 1 && type <= 3 ? static_cast<std::uint16_t>(type) : FPath::kFile;
}

// Copies a text into a caller's buffer of size characters: 0, or 1 (with an
// empty text when there is room for one) when it does not fit.
std::int32_t copyOut(const String& text, char16_t* buffer, std::int32_t size)
{
    if (!buffer || size <= 0)
        return 1;
    // The terminator needs a place too: a text of 5 characters fits a size of 6, not 5.
    if (text.length() >= size)
    {
        buffer[0] = 0;
        return 1;
    }
    text.copyTo16(buffer, 0, -1);
    return 0;
}
} // namespace

FPath::FPath(const char16_t* name, const char16_t* directory, std::uint16_t pathType)
    : pathName(name ? name : u""), pathType(pathType), face(*this)
{
    pathName.text16();
    setDirectory(directory ? ConstString(directory) : ConstString(u""));
}

FPath::FPath(const ConstString& fullPath, std::uint16_t pathType) : face(*this)
{
    // A virtual call made while this constructor runs stays in FPath, so the split uses the plain
    // root rule even when a derived class overrides isRootText.
    splitFullPath(fullPath, pathType);
}

FPath::FPath(const ConstString& name, const FPath& folder, std::uint16_t pathType)
    : pathName(name), pathType(pathType), pathDirectory(folder.directory()), face(*this)
{
    pathName.text16();
    if (folder.isFolder())
    {
        pathDirectory.append(folder.name());
        pathDirectory.appendChar16(kSeparator);
    }
}

// The face is bound to the new object rather than copied, since a copied face would go on
// forwarding calls to other.
FPath::FPath(const FPath& other)
    : CmObject(other), pathName(other.pathName), fileType(other.fileType), flags(other.flags),
      pathType(other.pathType), pathDirectory(other.pathDirectory), face(*this)
{
}

FPath::FPath(IPath* other) : face(*this)
{
    if (!other)
        return;
    std::int32_t type = 0;
    other->getPathType(&type);
    char16_t text[1024];
    if (other->getFullPath(text, 1024) == 0)
        splitFullPath(text, mappedType(type));
    FileTypeRecord record{};
    if (other->getFileType(&record) == 0)
        fileType.fromRecord(record);
}

FPath& FPath::operator=(const FPath& other)
{
    // The qualified call copies FPath's own fields without entering an override of assign. The
    // face is left alone, as it already refers to this object.
    if (this != &other)
        FPath::assign(other);
    return *this;
}

std::int32_t FPath::queryInterface(const FUID& iid, void** obj)
{
    if (obj && (iid == IPath::iid || iid == IPath::iid2))
    {
        addRef();
        *obj = &face;
        return 0;
    }
    return CmObject::queryInterface(iid, obj);
}

// In "notes.txt" the last point is at 5 and the result is 6. With checkType and a set file type,
// the text after the point must equal one of that type's two extensions, ignoring case. Otherwise
// it only has to be free of spaces, so "Vol. 2 mix" has no extension.
std::int32_t FPath::extensionStart(bool checkType) const
{
    const std::int32_t point = pathName.findLastChar16(-1, u'.');
    // A point at index 0 begins a name such as ".profile", not an extension.
    if (point <= 0)
        return -1;
    const ConstString extension(pathName, point + 1);
    if (checkType && fileType.isSet())
    {
        const bool known = extension.compare(0, fileType.getExtension(), -1, true) == 0 ||
                           extension.compare(0, fileType.getUnixType(), -1, true) == 0;
        return known && !extension.isEmpty() ? point + 1 : -1;
    }
    return extension.findFirstChar16(0, u' ') < 0 ? point + 1 : -1;
}

bool FPath::getExtension(String& out) const
{
    const std::int32_t start = extensionStart(true);
    if (start < 0)
        return false;
    out.assign(ConstString(pathName, start));
    return true;
}

bool FPath::getBaseName(String& out, bool checkType) const
{
    const std::int32_t start = extensionStart(checkType);
    // start is one past the point, so start - 1 is the length before it: 5 for "notes.txt". A
    // length of -1 takes the whole name.
    out.assign(pathName, start < 0 ? -1 : start - 1);
    return true;
}

void FPath::updateFileType(bool)
{
    const std::int32_t start = extensionStart(false);
    String extension(start < 0 ? ConstString(u"???") : ConstString(pathName, start));
    extension.toLower();
    fileType.setDosType(extension);
    fileType.setUnixType(extension);
}

void FPath::descend(const ConstString& childName, std::uint16_t type)
{
    if (!endsWithSeparator(pathDirectory))
        pathDirectory.appendChar16(kSeparator);
    // At a root the name is empty, and adding it would leave two separators in a row. From
    // directory "a\" and name "b", descending to "c" gives directory "a\b\" and name "c".
    if (!pathName.isEmpty())
    {
        pathDirectory.append(pathName);
        pathDirectory.appendChar16(kSeparator);
    }
    pathName.assign(childName);
    pathName.text16();
    pathType = type;
}

bool FPath::ascend()
{
    pathType = kFolder;
    if (isRootText(pathDirectory))
    {
        if (pathName.isEmpty())
            return false;
        pathName.assign(u"");
        // A drive root (C:\) loses its separator; a root that is one (\) keeps it.
        if (endsWithSeparator(pathDirectory) && pathDirectory.getChar16(0) != kSeparator)
            pathDirectory.remove(pathDirectory.length() - 1, 1);
        return true;
    }
    if (pathDirectory.isEmpty())
        return false;
    String parent(pathDirectory);
    while (endsWithSeparator(parent))
        parent.remove(parent.length() - 1, 1);
    // From directory "\a\b\" the stripped text is "\a\b" with its last separator at 2, so the name
    // becomes "b" and the directory "\a\". A directory such as "a\" leaves no separator to find,
    // and both texts stay as they are.
    const std::int32_t separator = parent.findLastChar16(-1, kSeparator);
    if (separator < 0)
        return false;
    pathName.assign(ConstString(parent, separator + 1));
    parent.remove(separator + 1);
    pathDirectory.take(parent);
    return true;
}

bool FPath::isRoot() const
{
    String full;
    getFullPath(full);
    return isRootText(full);
}

bool FPath::isAbsolute() const
{
    return pathDirectory.isEmpty() || pathDirectory.getChar16(0) == kSeparator;
}

bool FPath::isInside(const FPath& folder) const
{
    if (!folder.isFolder() || folder.isCaseSensitive() != isCaseSensitive())
        return false;
    String own;
    String outer;
    getFullPath(own);
    folder.getFullPath(outer);
    if (own.isEmpty() || outer.isEmpty() || own.length() < outer.length())
        return false;
    if (!isCaseSensitive())
    {
        own.toUpper();
        outer.toUpper();
    }
    return own.compare(0, outer, outer.length()) == 0;
}

void FPath::setDirectory(const ConstString& text)
{
    pathDirectory.assign(text);
    pathDirectory.text16();
    // An empty text stays empty, since a lone separator would mean the root.
    if (!pathDirectory.isEmpty() && !endsWithSeparator(pathDirectory))
        pathDirectory.appendChar16(kSeparator);
}

bool FPath::getFullPath(String& out) const
{
    out.assign(pathDirectory);
    out.append(pathName);
    return true;
}

bool FPath::setFullPath(const ConstString& text, std::uint16_t type)
{
    splitFullPath(text, type);
    return true;
}

void FPath::splitFullPath(const ConstString& text, std::uint16_t type)
{
    pathDirectory.assign(text);
    pathDirectory.text16();
    pathDirectory.replaceChar16(u'/', kSeparator);
    pathType = type;
    if (isRootText(pathDirectory))
    {
        pathType = kFolder;
        return;
    }
    if (pathDirectory.isEmpty())
        return;
    // One closing separator is dropped so that the last component can be found: "C:/a/b/" has
    // become "C:\a\b\" and now "C:\a\b", which splits at 4 into "C:\a\" and "b".
    if (endsWithSeparator(pathDirectory))
        pathDirectory.remove(pathDirectory.length() - 1, 1);
    const std::int32_t separator = pathDirectory.findLastChar16(-1, kSeparator);
    if (separator < 0)
        return;
    pathName.assign(ConstString(pathDirectory, separator + 1));
    pathDirectory.remove(separator + 1);
}

bool FPath::isRootText(const ConstString& text) const
{
    return text.length() == 1 && String(text).getChar16(0) == kSeparator;
}

// A file type once set is kept, so after a change of name it still describes the old name until it
// is set or updated again.
const FFileType& FPath::getFileType()
{
    if (isFolder())
    {
        if (fileType.getName().isEmpty())
            fileType.setName(folderTypeName.text());
    }
    else if (!fileType.isSet())
    {
        updateFileType(true);
    }
    return fileType;
}

void FPath::assign(const FPath& other)
{
    pathName = other.pathName;
    pathDirectory = other.pathDirectory;
    pathType = other.pathType;
    fileType = other.fileType;
    flags = other.flags;
}

bool FPath::isEqual(const CmObject* other) const
{
    return other && other->isTypeOf("FPath", true) && compare(other) == 0;
}

std::int32_t FPath::compare(const CmObject* other) const
{
    if (!other || !other->isTypeOf("FPath", true))
        return -1;
    const auto* path = static_cast<const FPath*>(other);
    // The case rule is this path's own; the other path is not asked for its rule.
    const std::int32_t byDirectory = pathDirectory.compare(0, path->pathDirectory, -1, !isCaseSensitive());
    return byDirectory != 0 ? byDirectory : pathName.compare(0, path->pathName, -1, !isCaseSensitive());
}

std::int32_t FPath::hash(std::int32_t tableSize) const
{
    if (tableSize <= 0)
        return 0;
    // The remainder is taken at each character, so h stays below tableSize and h * 64 cannot
    // overflow 64 bits. With a size of 100, "\a" (92, 97) gives 92, then 5985 % 100 = 85.
    std::int64_t h = 0;
    for (const String* text : {&pathDirectory, &pathName})
    {
        for (std::int32_t i = 0; i < text->length(); ++i)
            h = (h * 64 + text->getChar16(i)) % tableSize;
    }
    return static_cast<std::int32_t>(h);
}

std::int32_t FPath::Face::getFullPath(char16_t* buffer, std::int32_t bufferSize)
{
    String full;
    path.getFullPath(full);
    return copyOut(full, buffer, bufferSize);
}

std::int32_t FPath::Face::setFullPath(const char16_t* text, std::int32_t type)
{
    path.setFullPath(ConstString(text), mappedType(type));
    return 0;
}

std::int32_t FPath::Face::setName(const char16_t* text)
{
    path.setName(ConstString(text));
    return 0;
}

std::int32_t FPath::Face::getName(char16_t* buffer, std::int32_t bufferSize)
{
    return copyOut(path.name(), buffer, bufferSize);
}

std::int32_t FPath::Face::getDirectory(char16_t* buffer, std::int32_t bufferSize)
{
    return copyOut(path.directory(), buffer, bufferSize);
}

// Asks the virtual tests rather than the stored field, so a derived class that overrides them
// decides what is reported.
std::int32_t FPath::Face::getPathType(std::int32_t* type)
{
    if (!type)
        return E_INVALIDARG;
    *type = path.isPathType0()   ? 0
            : path.isFolder()    ? 1
            : path.isPathType2() ? 2
            : path.isPathType3() ? 3
                                 : 0;
    return 0;
}

std::int32_t FPath::Face::descend(const char16_t* name, std::int32_t type)
{
    path.descend(ConstString(name), mappedType(type));
    return 0;
}

std::int32_t FPath::Face::ascend()
{
    path.ascend();
    return 0;
}

std::int32_t FPath::Face::getFileType(FileTypeRecord* record)
{
    if (!record)
        return E_INVALIDARG;
    path.getFileType().toRecord(*record);
    return 0;
}

std::int32_t FPath::Face::setFileType(const FileTypeRecord* record)
{
    if (!record)
        return E_INVALIDARG;
    FFileType type;
    type.fromRecord(*record);
    path.setFileType(type);
    return 0;
}

std::int32_t FPath::Face::makeUniqueName()
{
    path.makeUniqueName();
    return 0;
}

std::int32_t FPath::Face::clone(IPath** copy)
{
    if (!copy)
        return E_INVALIDARG;
    auto* twin = static_cast<FPath*>(path.clone());
    *copy = twin ? twin->asInterface() : nullptr;
    return 0;
}

std::int32_t FPath::Face::addExtension(std::int32_t replace)
{
    path.addExtension(replace != 0);
    return 0;
}

std::int32_t FPath::Face::getExtension(char16_t* buffer, std::int32_t bufferSize)
{
    String extension;
    // An extension of 32 or more characters is refused whatever the buffer's size, and the buffer
    // is then left untouched, as it is when there is no extension.
    if (!path.getExtension(extension) || extension.length() >= 32)
        return 1;
    return copyOut(extension, buffer, bufferSize);
}

std::int32_t FPath::Face::getBaseName(char16_t* buffer, std::int32_t bufferSize)
{
    String base;
    // The file type is not consulted here, unlike in getExtension: "a.mid" with a set type of
    // "txt" has no extension there, yet its base name is "a".
    if (!path.getBaseName(base, false))
        return 1;
    return copyOut(base, buffer, bufferSize);
}

namespace
{
// className must name the class T itself, because the class record and the dynamic_cast both have
// to agree before a pointer is given out.
template <class T> T* castTo(FUnknown* unknown, const char* className)
{
    CmObject* object = unknownToCmObject(unknown);
    return object && object->isTypeOf(className, true) ? dynamic_cast<T*>(object) : nullptr;
}
} // namespace

FNPath* castToPath(FUnknown* unknown)
{
    return castTo<FNPath>(unknown, "FNPath");
}

FPath* castToFPath(FUnknown* unknown)
{
    return castTo<FPath>(unknown, "FPath");
}

FStream* castToStream(FUnknown* unknown)
{
    return castTo<FStream>(unknown, "FStream");
}

CmTime* castToTime(FUnknown* unknown)
{
    return castTo<CmTime>(unknown, "CmTime");
}
