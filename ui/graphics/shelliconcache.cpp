/*
 * Finds icons for paths, file types and names in one list of entries and asks the shell for those
 * it does not hold yet. getIconFor tries an address's protocol, the folder icons, then the file
 * type's entry, and stores what the shell returns, so that a later file of an equal type needs no
 * shell call. Names such as "Floppy" get their icons from loadStandardIcons or setIconByName and
 * are found by lookup alone. Entries own their icons and the getters lend them out, whereas
 * getIconForPath gives its caller a reference.
 */
#include "ui/graphics/shelliconcache.h"

#include "base/cmarray.h"
#include "base/cmstring.h"
#include "base/ffiletype.h"
#include "base/fstring.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/furl.h"
#include "files/standardfolders.h"
#include "platform/win32/shell32icons.h"
#include "ui/graphics/uiconbitmap.h"
#include "ui/graphics/uskinbitmap.h"

#include <string>

MetaClass UIconEntry::metaClassRecord("UIconEntry", createObject<UIconEntry>, nullptr, &CmILink::metaClassRecord);

namespace
{
ShellIconCache* globalCache = nullptr;

bool validIndex(std::int32_t index)
{
    return index >= 0 && index < UIconEntry::kSizes;
}

// The shell's icon as a new icon bitmap; the shell's own icon is destroyed.
UBitmap* iconFromShell(LPCWSTR item, DWORD attributes, UINT flags, std::int32_t index)
{
    SHFILEINFOW info{};
    flags |= SHGFI_ICON | (index == 0 ? SHGFI_SMALLICON : SHGFI_LARGEICON);
    if (!SHGetFileInfoW(item, attributes, &info, sizeof(info), flags) || !info.hIcon)
        return nullptr;
    // The bitmap is built while the handle still exists. SHGetFileInfoW leaves the handle to the
    // caller, so without DestroyIcon each request would leak one.
    UBitmap* icon = new UIconBitmap(info.hIcon);
    DestroyIcon(info.hIcon);
    return icon;
}

// The shell's icon of a native path text.
UBitmap* shellPathIcon(const char16_t* nativeText, bool folder, bool open, std::int32_t index)
{
    UINT flags = 0;
    // With this flag the shell goes by the name and the given attributes without looking at the
    // disk, so a file need not exist. Folders are asked without it and can show an icon of their
    // own.
    if (!folder)
        flags |= SHGFI_USEFILEATTRIBUTES;
    if (open)
        flags |= SHGFI_OPENICON;
    return iconFromShell(reinterpret_cast<LPCWSTR>(nativeText), FILE_ATTRIBUTE_NORMAL, flags, index);
}

// The text the shell is asked with: the path's native text, a bare drive
// ("C:") as its root ("C:\\").
bool nativeTextOf(const FNPath& path, char16_t (&buffer)[FNPath::kNativeSize + 1])
{
    if (!path.toNative(buffer))
        return false;
    // Windows takes "C:" for the current folder of that drive, not for its root. The buffer holds
    // 'C', ':', 0 and becomes 'C', ':', '\', 0.
    if (buffer[0] && buffer[1] == u':' && buffer[2] == 0)
    {
        buffer[2] = u'\\';
        buffer[3] = 0;
    }
    return true;
}
} // namespace

// ---- UIconEntry ----

UIconEntry::UIconEntry(const UIconEntry& other) : CmILink(other), key(other.key ? other.key->clone() : nullptr)
{
    for (std::int32_t i = 0; i < kSizes; ++i)
    {
        icons[i] = other.icons[i];
        if (icons[i])
            icons[i]->addRef();
    }
}

UIconEntry::~UIconEntry()
{
    for (UBitmap* icon : icons)
        if (icon)
            icon->release();
    if (key)
        key->release();
}

UBitmap* UIconEntry::getIcon(std::int32_t index) const
{
    return validIndex(index) ? icons[index] : nullptr;
}

void UIconEntry::setIcon(std::int32_t index, UBitmap* icon)
{
    if (!validIndex(index))
    {
        // The caller's reference was handed over even though the index is refused; without this
        // release the icon would leak.
        if (icon)
            icon->release();
        return;
    }
    // Setting the icon that is already there works: it carries the entry's reference and the
    // caller's, and this drops one of the two.
    if (icons[index])
        icons[index]->release();
    icons[index] = icon;
}

// ---- ShellIconCache ----

ShellIconCache::ShellIconCache()
{
    entries.setOwnership(CmContainer::kOwning);
    if (!globalCache)
        globalCache = this;
    if (const FNPath* folder = getApplicationFolder())
    {
        char16_t text[FNPath::kNativeSize + 1];
        if (nativeTextOf(*folder, text))
        {
            // A virtual call to askShell would not reach a derived class's version during
            // construction, so the free function is asked directly. An icon the shell does not
            // give stays null, and getIconFor then answers null for folders.
            folderIcon = shellPathIcon(text, true, false, kSmall);
            openFolderIcon = shellPathIcon(text, true, true, kSmall);
        }
    }
}

ShellIconCache::~ShellIconCache()
{
    // Another cache that still exists does not move up: there is no global one until a new cache
    // is constructed.
    if (globalCache == this)
        globalCache = nullptr;
    for (UBitmap* icon : {folderIcon, addressIcon, openFolderIcon})
        if (icon)
            icon->release();
}

ShellIconCache* ShellIconCache::getGlobal()
{
    return globalCache;
}

UBitmap* ShellIconCache::askShell(const char16_t* nativeText, bool folder, bool open, std::int32_t index)
{
    return shellPathIcon(nativeText, folder, open, index);
}

UBitmap* ShellIconCache::askShellSpecial(int folder, std::int32_t index)
{
    PIDLIST_ABSOLUTE list = nullptr;
    if (SHGetSpecialFolderLocation(nullptr, folder, &list) != S_OK || !list)
        return nullptr;
    UBitmap* icon = iconFromShell(reinterpret_cast<LPCWSTR>(list), 0, SHGFI_PIDL, index);
    IMalloc* allocator = nullptr;
    // The list was allocated by the shell for the caller, so it goes back through the shell's
    // allocator, or through ILFree when that cannot be had.
    if (SHGetMalloc(&allocator) == S_OK && allocator)
    {
        allocator->Free(list);
        allocator->Release();
    }
    else
        ILFree(list);
    return icon;
}

void ShellIconCache::loadStandardIcons()
{
    setIconByName(u"Desktop", askShellSpecial(CSIDL_DESKTOP, kSmall), true, kSmall);
    setIconByName(u"My Computer", askShellSpecial(CSIDL_DRIVES, kSmall), true, kSmall);
    setIconByName(u"Recycle Bin", askShellSpecial(CSIDL_BITBUCKET, kSmall), true, kSmall);

    FNFileSystem* fileSystem = FNFileSystem::instance();
    CmArray roots;
    roots.setOwnership(CmContainer::kOwning);
    fileSystem->listVolumes(roots, 126);
    for (std::int32_t i = 0; i < roots.count(); ++i)
    {
        auto* root = dynamic_cast<FNPath*>(roots.at(i));
        if (!root)
            continue;
        const char16_t* name = nullptr;
        switch (fileSystem->getDriveKind(root))
        {
        case kHardDisk:
            name = u"Harddisk";
            break;
        case kFloppy:
            name = u"Floppy";
            break;
        case kCompactDisc:
            name = u"CD-ROM";
            break;
        case kNetworkDrive:
            name = u"Network Drive";
            break;
        default:
            // Inside the switch, continue goes on with the next volume, so kinds without a name
            // leave no entry.
            continue;
        }
        char16_t text[FNPath::kNativeSize + 1];
        if (nativeTextOf(*root, text))
            setIconByName(name, askShell(text, true, false, kSmall), true, kSmall);
    }
}

UIconEntry* ShellIconCache::findEntry(const CmObject* key) const
{
    if (!key)
        return nullptr;
    CmILinkedListIterator walk(entries);
    while (CmObject* object = walk.next())
    {
        // The cast holds because setIconForKey appends nothing but UIconEntry objects. Type keys
        // and name keys share this list, and the stored key's isEqual decides whether they match.
        auto* entry = static_cast<UIconEntry*>(object);
        if (entry->getKey() && entry->getKey()->isEqual(key))
            return entry;
    }
    return nullptr;
}

void ShellIconCache::setIconForKey(CmObject* key, UBitmap* icon, std::int32_t index)
{
    if (UIconEntry* entry = findEntry(key))
    {
        key->release();
        entry->setIcon(index, icon);
        return;
    }
    auto* entry = new UIconEntry(key);
    entry->setIcon(index, icon);
    // The owning list adopts the new entry's reference.
    entries.append(entry);
}

void ShellIconCache::setIconForType(const FFileType& type, UBitmap* icon, bool adopt, std::int32_t index)
{
    if (icon && !adopt)
        icon->addRef();
    setIconForKey(new FFileType(type), icon, index);
}

void ShellIconCache::setSkinIconForType(const FFileType& type, const char* bitmapName, std::int32_t index)
{
    setIconForType(type, new USkinBitmap(bitmapName), true, index);
}

void ShellIconCache::setIconByName(const char16_t* name, UBitmap* icon, bool adopt, std::int32_t index)
{
    if (icon && !adopt)
        icon->addRef();
    setIconForKey(new CmString(name), icon, index);
}

UBitmap* ShellIconCache::getIcon(const CmObject* key, std::int32_t index) const
{
    const UIconEntry* entry = findEntry(key);
    return entry ? entry->getIcon(index) : nullptr;
}

UBitmap* ShellIconCache::getIconByName(const char16_t* name, std::int32_t index) const
{
    const CmString key(name);
    return getIcon(&key, index);
}

UBitmap* ShellIconCache::getVolumeIcon(std::int32_t kind, std::int32_t index) const
{
    switch (kind)
    {
    case kFloppy:
        return getIconByName(u"Floppy", index);
    case kCompactDisc:
        return getIconByName(u"CD-ROM", index);
    case kNetworkDrive:
        return getIconByName(u"Network Drive", index);
    default:
        return getIconByName(u"Harddisk", index);
    }
}

UBitmap* ShellIconCache::shellIconOf(FPath* path, bool open, std::int32_t index)
{
    auto* native = dynamic_cast<FNPath*>(path);
    char16_t text[FNPath::kNativeSize + 1];
    if (!native || !nativeTextOf(*native, text))
        return nullptr;
    return askShell(text, native->isFolder(), open, index);
}

UBitmap* ShellIconCache::getIconFor(FPath* path, bool open, std::int32_t index)
{
    if (!path || !validIndex(index))
        return nullptr;
    if (auto* address = dynamic_cast<FUrl*>(path))
    {
        const CmString protocol(address->getProtocol());
        if (UBitmap* icon = getIcon(&protocol, index))
            return icon;
        if (!address->getFileType().getExtension().isEmpty())
        {
            // The address's file part stands in as a native path, so that the second pass reaches
            // the type lookup below. It may live on the stack because the cache stores a copy of
            // its type, not the path.
            FNPath asNative(address->getFile(), FPath::kFile);
            if (UBitmap* icon = getIconFor(&asNative, open, index))
                return icon;
        }
        return addressIcon;
    }
    if (path->isFolder())
        return open ? openFolderIcon : folderIcon;
    const FFileType& type = path->getFileType();
    // An entry whose icon is not valid counts as missing; for a native file the shell's answer
    // then replaces it.
    if (UBitmap* icon = getIcon(&type, index); icon && icon->isValid())
        return icon;
    if (!dynamic_cast<FNPath*>(path))
        return nullptr;
    const String& extension = type.getExtension();
    // These files carry icons of their own: one per file, not per type.
    if (extension.isEmpty() || extension.equals16(u"lnk") || extension.equals16(u"exe"))
        return nullptr;
    UBitmap* icon = shellIconOf(path, open, index);
    if (!icon)
        return nullptr;
    // The entry adopts the one reference, so the returned icon is borrowed. The two sizes are
    // filled separately: an ask for index 0 does not fill index 1.
    setIconForType(type, icon, true, index);
    return icon;
}

UBitmap* ShellIconCache::getIconForPath(FPath* path, std::int32_t index)
{
    if (!path || !validIndex(index))
        return nullptr;
    auto* native = dynamic_cast<FNPath*>(path);
    char16_t text[FNPath::kNativeSize + 1];
    // text is filled only when this holds, so ask must not be called without it.
    const bool hasText = native && nativeTextOf(*native, text);
    auto ask = [&](bool folder) -> UBitmap*
    {
        if (globalCache)
            return globalCache->askShell(text, folder, false, index);
        return shellPathIcon(text, folder, false, index);
    };
    // Asked ahead of the cache, which would answer for a folder with the general folder icon.
    if (hasText && native->isRoot())
        if (UBitmap* icon = ask(true))
            return icon;
    if (globalCache)
    {
        UBitmap* icon = globalCache->getIconFor(path, false, index);
        if (icon && icon->isValid())
        {
            // The cache lends its icon, while the shell's bitmaps are new; the added reference
            // lets the caller release either alike.
            icon->addRef();
            return icon;
        }
    }
    // Reached when no cache exists or it has no icon, as for ".exe". The answer is not stored, so
    // the shell is asked again each time.
    if (hasText)
        return ask(native->isFolder());
    return nullptr;
}
