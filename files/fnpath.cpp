#include "files/fnpath.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/ffileiterator.h"
#include "files/fnfilesystem.h"
#include "files/standardfolders.h"
#include "files/translatedtext.h"
#include "files/xmlescape.h"
#include "files/xmlreader.h"
#include "platform/win32/hostpath.h"

#include <initializer_list>
#include <memory>
#include <vector>

MetaClass FNPath::metaClassRecord("FNPath", createObject<FNPath>, nullptr, &FPath::metaClassRecord);

// Every path of the host has its native text.
static_assert(FNPath::kNativeSize == win32::kMaxPathLength);
// A remembered path reads back from the defaults file: its text, however
// escaped, is a value the XML reader takes.
static_assert((FNPath::kNativeSize - 1) * kMaxEscaped8 <= XmlReader::kMaxValueLength);

namespace
{
constexpr char16_t kSeparator = u'\\';
constexpr const char* kDefaultPaths = "Default Paths";

const TranslatedText untitledName("Untitled");

// Components know the class only by the IDs of IPath.
FUnknown* createByClassID()
{
    return (new FNPath)->asInterface();
}
MetaClass classIDRecord(nullptr, createByClassID, &IPath::iid);
MetaClass classIDRecord2(nullptr, createByClassID, &IPath::iid2);

bool endsWithSeparator(const ConstString& text)
{
    return text.length() > 0 && text.getChar16(text.length() - 1) == kSeparator;
}

bool isParentStep(const ConstString& text, std::int32_t index)
{
    return text.getChar16(index) == u'.' && text.getChar16(index + 1) == u'.' &&
           text.getChar16(index + 2) == kSeparator;
}

// A relative folder text without ".." components.
bool isInnerFolderText(const ConstString& text)
{
    String folder(text);
    folder.replaceChar16(u'/', kSeparator);
    if (folder.getChar16(0) == kSeparator || folder.findFirstChar16(0, u':') >= 0)
        return false;
    for (std::int32_t start = 0; start <= folder.length();)
    {
        std::int32_t end = folder.findFirstChar16(start, kSeparator);
        if (end < 0)
            end = folder.length();
        if (end - start == 2 && folder.getChar16(start) == u'.' && folder.getChar16(start + 1) == u'.')
            return false;
        start = end + 1;
    }
    return true;
}

const FNPath* standardFolder(std::int32_t kind)
{
    switch (kind)
    {
    case FNPath::kSettingsFolder:
        return getSettingsFolder();
    case FNPath::kTempFolder:
        return getTempFolder();
    case FNPath::kApplicationFolder:
        return getApplicationFolder();
    case FNPath::kSystemFolder:
        return getSystemFolder();
    default:
        return nullptr;
    }
}

bool folderExistsOrCreate(const String& directory, bool create)
{
    FNPath folder(directory, FPath::kFolder);
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    if (fileSystem.folderExists(&folder))
        return true;
    return create && fileSystem.createFolder(&folder);
}

// The number formed by the digits that end text, or -1.
std::int64_t trailingNumber(const ConstString& text)
{
    const std::int32_t start = text.findTrailingNumber(0);
    std::int64_t number = -1;
    if (start < 0 || !ConstString(text, start).scanInt64(number))
        return -1;
    return number;
}
} // namespace

FNPath::FNPath(const ConstString& nativeText, std::uint16_t pathType)
{
    this->pathType = pathType;
    fromNative(nativeText);
}

FNPath::FNPath(const ConstString& name, const FPath& parent, std::uint16_t pathType)
{
    this->pathType = pathType;
    pathName.assign(name);
    pathName.text16();
    pathDirectory.assign(parent.directory());
    pathDirectory.append(parent.name());
    pathDirectory.appendChar16(kSeparator);
}

FNPath::FNPath(const ConstString& name, std::int32_t kind, std::uint16_t pathType, const char16_t* subFolder,
               bool create)
{
    this->pathType = pathType;
    pathName.assign(name);
    pathName.text16();
    resolveKind(kind, subFolder, create);
}

FNPath::FNPath(const FNPath& other) : FPath(other), listedSize(other.listedSize), resolved(other.resolved) {}

FNPath::FNPath(IPath* other) : FPath(other)
{
    // The plain constructor split the text generically; the native split
    // knows drive roots and host paths.
    if (!other)
        return;
    char16_t text[1024];
    if (other->getFullPath(text, 1024) == 0)
        fromNative(ConstString(text));
}

FNPath::FNPath(const FNPath& base, const FNPath& target)
{
    makeRelative(&base, &target);
}

FNPath& FNPath::operator=(const FNPath& other)
{
    if (this != &other)
    {
        FPath::assign(other);
        listedSize = other.listedSize;
        resolved = other.resolved;
    }
    return *this;
}

void FNPath::assign(const FPath& other)
{
    const std::uint16_t ownFlags = flags;
    FPath::assign(other);
    flags = ownFlags;
}

bool FNPath::isAbsolute() const
{
    return FNFileSystem::isAbsolute(*this);
}

bool FNPath::isRootText(const ConstString& text) const
{
    return FNFileSystem::isRootText(text);
}

bool FNPath::setFullPath(const ConstString& text, std::uint16_t type)
{
    pathType = type;
    fromNative(text);
    return true;
}

void FNPath::fromNative(const ConstString& text)
{
    if (!text.rawData())
        return;
    String native(text);
    native.text16();
    // A host path ("/home/ann") names the same place on drive C:.
    if (native.getChar16(0) == u'/' && native.getChar16(1) != u'/')
        native.insert16(0, u"C:");
    native.replaceChar16(u'/', kSeparator);
    if (native.getChar16(0) == u'.' && native.getChar16(1) == kSeparator)
        native.remove(0, 2);
    if (native.length() > 1 && endsWithSeparator(native))
        native.remove(native.length() - 1, 1);
    if (isRootText(native))
    {
        pathDirectory.take(native);
        pathType = kFolder;
        pathName.assign(u"");
        return;
    }
    const std::int32_t separator = native.findLastChar16(-1, kSeparator);
    if (separator < 0)
    {
        pathDirectory.assign(u"");
        pathName.take(native);
        return;
    }
    pathName.assign(ConstString(native, separator + 1));
    native.remove(separator + 1);
    pathDirectory.take(native);
}

bool FNPath::toNative(char16_t* buffer) const
{
    if (pathDirectory.length() + pathName.length() >= kNativeSize)
    {
        buffer[0] = 0;
        return false;
    }
    const std::int32_t length = pathDirectory.copyTo16(buffer, 0, -1);
    pathName.copyTo16(buffer + length, 0, -1);
    return true;
}

void FNPath::makeValid(char16_t replacement)
{
    FNFileSystem::instance()->makeValidName(pathName, replacement, true);
    FNFileSystem::makeValidFolderText(pathDirectory, replacement);
}

bool FNPath::isPlainName(const ConstString& name)
{
    if (name.isEmpty() || name.equals16(u".") || name.equals16(u".."))
        return false;
    for (std::int32_t i = 0; i < name.length(); ++i)
    {
        const char16_t c = name.getChar16(i);
        if (c < 0x20 || c == kSeparator || c == u'/' || c == u':')
            return false;
    }
    return true;
}

bool FNPath::resolveKind(std::int32_t kind, const char16_t* subFolder, bool create)
{
    resolved = false;
    if (!standardFoldersAreSetUp())
        return false;
    if (const FNPath* folder = standardFolder(kind))
    {
        if (!pathName.isEmpty() && !isPlainName(pathName))
            return false;
        String full;
        folder->getFullPath(full);
        if (!endsWithSeparator(full))
            full.appendChar16(kSeparator);
        pathDirectory.take(full);
    }
    if (!folderExistsOrCreate(pathDirectory, create))
        return false;
    if (subFolder && *subFolder)
    {
        if (!isInnerFolderText(ConstString(subFolder)))
            return false;
        String inner(subFolder);
        inner.replaceChar16(u'/', kSeparator);
        pathDirectory.append(inner);
        if (create && !folderExistsOrCreate(pathDirectory, true))
            return false;
        if (!endsWithSeparator(pathDirectory))
            pathDirectory.appendChar16(kSeparator);
    }
    resolved = true;
    return true;
}

bool FNPath::makeUniqueName()
{
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    auto taken = [&]() { return isFolder() ? fileSystem.folderExists(this) : fileSystem.exists(this); };
    if (pathName.isEmpty())
        pathName.assign(untitledName.text());
    if (!taken())
        return true;

    // Base and extension split by one rule, whatever the file type: a name
    // whose extension is not its type's keeps it (a kept "Mine_damaged.xml"
    // of a ".pxml" file becomes "Mine_damaged-01.xml", not "Mine_damaged-01").
    const std::int32_t extensionAt = extensionStart(false);
    const bool hasExtension = extensionAt >= 0;
    const String extension(hasExtension ? ConstString(pathName, extensionAt) : ConstString());
    String base;
    getBaseName(base, false);
    if (base.isEmpty())
        base.assign(u"file");

    std::int64_t number = 1;
    const std::int32_t digits = base.findTrailingNumber(0);
    if (digits > 0 && base.getChar16(digits - 1) == u'-')
    {
        number = trailingNumber(base) + 1;
        base.remove(digits - 1);
    }
    auto fitBase = [&]()
    {
        std::int32_t budget = hasExtension ? 256 - extension.length() : 257;
        if (number > 100)
            budget -= 2;
        if (budget < 1)
            budget = 1;
        if (base.length() > budget)
            base.remove(budget);
    };
    fitBase();

    bool listed = isFolder();
    for (;;)
    {
        String candidate;
        if (hasExtension)
            candidate.printChecked(u"%s-%02I64d.%s", base, number, extension);
        else
            candidate.printChecked(u"%s-%02I64d", base, number);
        pathName.take(candidate);
        ++number;
        if (!taken())
            return true;
        if (listed)
            continue;
        // On the first collision of a file, go on after the highest number
        // that the folder's files of this base already carry.
        listed = true;
        FNPath folder(*this);
        folder.ascend();
        std::unique_ptr<FFileIterator> iterator(fileSystem.newIterator(&folder, 1));
        std::int64_t highest = -1;
        while (FPath* entry = iterator ? iterator->next() : nullptr)
        {
            String entryBase;
            entry->getBaseName(entryBase, false);
            const std::int32_t difference = base.firstDifference(entry->name(), true);
            const bool sameBase =
                difference < 0 || difference >= base.length() - 3 || difference >= entry->name().length();
            const std::int64_t found = trailingNumber(entryBase);
            if (sameBase && found > highest)
                highest = found;
        }
        if (highest >= 0 && highest + 1 > number)
        {
            number = highest + 1;
            fitBase();
        }
    }
}

void FNPath::addExtension(bool replace)
{
    const String& typeExtension = fileType.getExtension();
    if (typeExtension.isEmpty() || (fileType.isSet() && extensionStart(true) >= 0))
        return;
    if (replace)
    {
        const std::int32_t start = extensionStart(false);
        if (start > 0)
            pathName.remove(start - 1);
    }
    const std::int32_t room = kNativeSize - 1 - typeExtension.length();
    if (pathName.length() > room)
        pathName.remove(room > 0 ? room : 0);
    pathName.appendChar16(u'.');
    pathName.append(typeExtension);
}

void FNPath::updateFileType(bool detect)
{
    fileType.clear();
    if (isFolder())
        return;
    const std::int32_t start = extensionStart(false);
    if (start >= 0)
    {
        if (const FFileType* known = FFileType::findByExtension(ConstString(pathName, start)))
        {
            fileType = *known;
            return;
        }
    }
    if (detect)
    {
        FNFileSystem& fileSystem = *FNFileSystem::instance();
        if (FStream* stream = fileSystem.openStream(this, 0x5, nullptr))
        {
            const FFileType* detected = FFileType::detect(stream);
            fileSystem.closeStream(stream);
            if (detected)
            {
                fileType = *detected;
                return;
            }
        }
    }
    FPath::updateFileType(false);
}

bool FNPath::setDefaultPath(const char* key) const
{
    if (!key || !*key)
        return false;
    String full;
    getFullPath(full);
    FDefaultPool& pool = FDefaultPool::instance();
    const auto guard = pool.lock();
    FDefaults* group = pool.getDefaults(kDefaultPaths, 0, true);
    return group && group->setWideString(key, full.text16());
}

bool FNPath::getDefaultPath(const char* key)
{
    if (!key || !*key)
        return false;
    String stored;
    {
        FDefaultPool& pool = FDefaultPool::instance();
        const auto guard = pool.lock();
        FDefaults* group = pool.getDefaults(kDefaultPaths, 0, true);
        const char16_t* text = group ? group->getWideString(key) : nullptr;
        if (!text)
            return false;
        stored.assign16(text);
    }
    const std::uint16_t ownType = pathType;
    fromNative(stored);
    pathType = ownType;
    fileType.clear();
    return true;
}

bool FNPath::resolveShellLink()
{
    char16_t native[kNativeSize];
    if (!toNative(native))
        return false;
    const ConstString text(native);
    const std::int32_t length = text.length();
    if (length < 4 || text.compare(length - 4, ConstString(u".lnk"), -1, true) != 0)
        return false;
    // COM is entered for the call (the count keeps an outer entry).
    const HRESULT entered = CoInitialize(nullptr);
    bool resolved = false;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(entered) && SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                                         IID_IShellLinkW, reinterpret_cast<void**>(&link))))
    {
        IPersistFile* file = nullptr;
        // One more than a native text holds, so that a longer target, which
        // the link would hand out cut short, is seen and refused.
        char16_t target[kNativeSize + 1] = {};
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))))
        {
            // No user interface; give up searching after 500 ms.
            constexpr DWORD kResolveFlags = (500u << 16) | SLR_ANY_MATCH | SLR_NO_UI;
            resolved = SUCCEEDED(file->Load(native, STGM_READ)) &&
                       SUCCEEDED(link->Resolve(nullptr, kResolveFlags)) &&
                       link->GetPath(target, kNativeSize + 1, nullptr, SLGP_UNCPRIORITY) == S_OK &&
                       ConstString(target).length() < kNativeSize;
            file->Release();
        }
        link->Release();
        if (resolved)
            fromNative(ConstString(target));
    }
    if (SUCCEEDED(entered))
        CoUninitialize();
    return resolved;
}

bool FNPath::makeRelative(const FNPath* base, const FNPath* target)
{
    if (!base || !target || !base->isFolder() || !target->isAbsolute())
        return false;
    if (base->isSamePath(*target))
    {
        pathDirectory.assign(u"");
        pathName.assign(u".");
        pathType = kFolder;
        return true;
    }
    // The base and its ancestors, by level above the base.
    std::vector<FNPath> ancestors{*base};
    for (FNPath up(*base); up.ascend();)
        ancestors.push_back(up);

    String collected;
    FNPath walker(*target);
    while (walker.ascend())
    {
        for (std::size_t level = 0; level < ancestors.size(); ++level)
        {
            if (!ancestors[level].isSamePath(walker))
                continue;
            String relative;
            for (std::size_t i = 0; i < level; ++i)
                relative.append16(u"..\\");
            relative.append(collected);
            FPath::assign(*target);
            pathDirectory.take(relative);
            return true;
        }
        String step(walker.name());
        step.appendChar16(kSeparator);
        collected.insert(0, step);
    }
    FPath::assign(*target);
    return true;
}

bool FNPath::makeAbsolute(const FNPath& base)
{
    if (isAbsolute())
        return false;
    FNPath result(base);
    result.fileType = fileType;
    std::int32_t index = 0;
    for (; isParentStep(pathDirectory, index); index += 3)
        result.ascend();
    while (index < pathDirectory.length())
    {
        std::int32_t end = pathDirectory.findFirstChar16(index, kSeparator);
        if (end < 0)
            end = pathDirectory.length();
        String component;
        pathDirectory.extract(component, index, end - index);
        if (!component.isEmpty() && !component.equals16(u"."))
            result.descend(component, kFolder);
        index = end + 1;
    }
    if (pathName.equals16(u".."))
        result.ascend();
    else if (!pathName.isEmpty() && !pathName.equals16(u"."))
        result.descend(pathName, pathType);
    result.fileType = fileType;
    FPath::assign(result);
    return true;
}

std::int32_t FNPath::countParentSteps() const
{
    std::int32_t steps = 0;
    while (isParentStep(pathDirectory, steps * 3))
        ++steps;
    return steps;
}

bool FNPath::isEqual(const CmObject* other) const
{
    return other && other->isTypeOf("FNPath", true) && compare(other) == 0;
}

std::int32_t FNPath::compare(const CmObject* other) const
{
    if (!other || !other->isTypeOf("FNPath", true))
        return -1;
    return FPath::compare(other);
}

void FNPath::terminateDirectory()
{
    if (!pathDirectory.isEmpty() && !endsWithSeparator(pathDirectory) && !pathName.isEmpty())
        pathDirectory.appendChar16(kSeparator);
}

bool FNPath::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream)
        return false;
    return pathName.write(*stream) && fileType.writeBinary(archive) && stream->writeInt32(std::int32_t{1}) &&
           stream->writeInt16(pathType) && pathDirectory.write(*stream) && archive.status() == 0;
}

bool FNPath::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream)
        return false;
    String name;
    std::int32_t format = 0;
    std::uint16_t type = 0;
    if (!name.read(*stream) || !fileType.readBinary(archive) || !stream->readInt32(format) ||
        !stream->readInt16(type) || (!name.isEmpty() && !isPlainName(name)))
        return false;
    pathName.take(name);
    pathName.text16();
    pathType = type;
    pathDirectory.assign(u"");
    if (format == 1 || format == 2)
    {
        if (!pathDirectory.read(*stream))
            return false;
        pathDirectory.text16();
        if (format == 2)
            pathDirectory.replaceChar16(u'/', kSeparator);
    }
    else if (format == 0)
    {
        std::int16_t a = 0;
        std::int32_t b = 0;
        std::int16_t c = 0;
        std::uint8_t legacy[32];
        if (!stream->readInt16(a) || !stream->readInt32(b) || !stream->readInt16(c) ||
            stream->readRaw(legacy, sizeof legacy) != sizeof legacy)
            return false;
    }
    terminateDirectory();
    return archive.status() == 0;
}

bool FNPath::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    attributes->setString("Name", pathName, true);
    if (!pathDirectory.isEmpty())
        attributes->setString("Path", pathDirectory, true);
    if (pathType != kFile)
        attributes->setInt64("Type", pathType);
    if (!isFolder() && fileType.isSet())
        attributes->setObject("FileType", new FFileType(fileType), true);
    return true;
}

bool FNPath::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    String name;
    if (!attributes->getString("Name", name))
        return true;
    pathName.take(name);
    pathName.text16();
    pathDirectory.assign(u"");
    attributes->getString("Path", pathDirectory);
    pathDirectory.text16();
    std::int64_t separators = 1;
    if (attributes->getInt64("PathType", separators) && separators != 1)
        pathDirectory.replaceChar16(u'/', kSeparator);
    std::int64_t type = 0;
    attributes->getInt64("Type", type);
    pathType = static_cast<std::uint16_t>(type);
    if (!isFolder())
    {
        if (CmObject* stored = attributes->getObjectOfClass("FileType", "FFileType"))
        {
            fileType = *static_cast<FFileType*>(stored);
            stored->release();
        }
    }
    terminateDirectory();
    return true;
}
