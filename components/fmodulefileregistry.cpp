/*
 * Turns files into listed modules through one path: a file found by a folder walk or named
 * directly goes to createModule, then to takeModule, which drops duplicates, tries the cache group
 * and falls back to reading the module itself. The subclass hooks run inside that path, and while
 * a folder is walked they can ask getLocation where the module lies. The list owns one reference
 * to each module in it. List positions double as menu tags, so removing a module shifts the
 * meaning of later ones.
 */
#include "components/fmodulefileregistry.h"

#include "base/cmtime.h"
#include "base/ffiletype.h"
#include "components/fmodulebase.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/recursivefileiterator.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/umenu.h"
#include "ui/values/ustringlistvalue.h"

namespace
{
void showStartupText(const char16_t* text)
{
    if (UApplication* application = UApplication::get())
        application->setStartupStatus(text);
}

// The file's last-write time as the cache keeps it; 0 when unknown.
std::int32_t lastModified(const FNPath& path)
{
    CmTime modified;
    FNPath file(path);
    if (!FNFileSystem::instance()->getFileTimes(&file, &modified, nullptr))
        return 0;
    return static_cast<std::int32_t>(modified.getTotalSeconds());
}

std::string ansiText(const ConstString& text)
{
    String copy(text);
    return copy.isEmpty() ? std::string() : std::string(copy.text8());
}
} // namespace

FModuleFileRegistry::FModuleFileRegistry(const char16_t* name, FDefaultPool* cache)
    : name(name ? name : u""), cache(cache ? cache : &FDefaultPool::instance())
{
}

const FNPath& FModuleFileRegistry::getFolder() const
{
    // A folder that was set is used as it is, but a derived one is kept only once it is resolved.
    // Until then each call builds it anew and releases the old one, so a reference from an earlier
    // call must not be held.
    if (folder && (folderGiven || folder->isResolved()))
        return *folder;
    if (folder)
        folder->release();
    folder = new FNPath(ConstString(name), FNPath::kApplicationFolder, FPath::kFolder, nullptr, false);
    return *folder;
}

FModuleFileRegistry::~FModuleFileRegistry()
{
    for (FModuleBase* module : modules)
        module->release();
    if (folder)
        folder->release();
}

const FFileType& FModuleFileRegistry::moduleFileType()
{
    static const FFileType type(u"Module", u"shlb", u"dll", u"dll");
    return type;
}

bool FModuleFileRegistry::acceptsPath(FPath* path)
{
    if (path->isTypeOf("FNPath", true) && path->isPathType3())
        return true;
    return path->getFileType().isEqual(getModuleFileType());
}

FModuleBase* FModuleFileRegistry::createModule(const FNPath&)
{
    // With this default nothing is ever listed; a subclass has to override it for a scan to add
    // modules.
    return nullptr;
}

bool FModuleFileRegistry::restoreModule(FDefaults*, FModuleBase*)
{
    // Answering false sends the module on to storeModule, whose default keeps it without caching
    // an offer.
    return false;
}

bool FModuleFileRegistry::storeModule(FDefaults*, FModuleBase*)
{
    return true;
}

void FModuleFileRegistry::setFolder(const FNPath& newFolder)
{
    if (folder)
        folder->release();
    folder = static_cast<FNPath*>(newFolder.clone());
    // From now on the folder is used even when unresolved. The scanned mark stays as it is, so
    // after a scan the new folder is walked only by rescan.
    folderGiven = true;
}

std::int32_t FModuleFileRegistry::scan()
{
    // Before the program's folder is known the registry's folder is a bare
    // name, which would be looked for in the current folder: nothing is
    // scanned then, and a later lookup tries again.
    if (scanned || (!folderGiven && !getFolder().isResolved()))
        return 0;
    // Set before the walk, so a missing or empty folder also counts as scanned until rescan.
    scanned = true;
    showStartupText(name.text16());
    const std::int32_t added = scanFolder(getFolder(), nullptr);
    showStartupText(u"");
    return added;
}

std::int32_t FModuleFileRegistry::rescan()
{
    scanned = false;
    return scan();
}

std::int32_t FModuleFileRegistry::scanFolder(const FNPath& root, const FFileType* filter)
{
    FNPath start(root);
    if (!FNFileSystem::instance()->folderExists(&start))
        return 0;
    // Points at a local copy, so it is valid only during the walk and is cleared before returning.
    // It is set before createModule and the cache hooks run, because getLocation depends on it.
    scanRoot = &start;
    std::int32_t added = 0;
    RecursiveFileIterator walk(&start);
    while (FPath* entry = walk.next())
    {
        // A folder is never a module, whatever its name.
        if (entry->isFolder() || !entry->isTypeOf("FNPath", true))
            continue;
        // A given filter replaces acceptsPath rather than narrowing it, so a file that acceptsPath
        // would refuse can still pass.
        if (filter ? !entry->getFileType().isEqual(*filter) : !acceptsPath(entry))
            continue;
        FModuleBase* module = createModule(*static_cast<FNPath*>(entry));
        if (module && takeModule(module))
            ++added;
    }
    scanRoot = nullptr;
    return added;
}

bool FModuleFileRegistry::addModuleFile(const FNPath& path)
{
    FModuleBase* module = createModule(path);
    return module && takeModule(module);
}

bool FModuleFileRegistry::takeModule(FModuleBase* module)
{
    // The order matters: a duplicate must not touch the cache group of the module already listed,
    // and the cache is tried before the costlier read. On success the caller's reference passes to
    // the list; otherwise it is released below and the pointer must not be used again.
    if (!isListed(module) && (restoreFromCache(module) || scanAndCache(module)))
        return true;
    module->release();
    return false;
}

bool FModuleFileRegistry::isListed(FModuleBase* module) const
{
    for (FModuleBase* listed : modules)
        if (listed->isEqual(module))
            return true;
    return false;
}

bool FModuleFileRegistry::restoreFromCache(FModuleBase* module)
{
    const std::string groupName = getCacheGroupName(module);
    FDefaults* group = cache->getDefaults(groupName.c_str(), kCacheVersion, true);
    if (!group)
        return false;
    std::int32_t stamp = 0;
    group->getIntValue("LastModified", stamp);
    // The stamp is compared first, so restoreModule does not see a group of another file time.
    // With a stored stamp of 1000 and a file time of 1200, the group is removed and takeModule
    // goes on to scanAndCache.
    if (module->getPath() && stamp == lastModified(*module->getPath()) && restoreModule(group, module))
    {
        modules.push_back(module);
        return true;
    }
    // Removed so that entries of the old offer do not mix with those storeModule writes next.
    cache->remove(groupName.c_str(), kCacheVersion);
    return false;
}

bool FModuleFileRegistry::scanAndCache(FModuleBase* module)
{
    const std::string groupName = getCacheGroupName(module);
    FDefaults* group = cache->getDefaults(groupName.c_str(), kCacheVersion, true);
    if (!group)
        return false;
    if (!storeModule(group, module))
    {
        // A refused module leaves no group behind, so a half-written offer cannot be restored
        // later.
        cache->remove(groupName.c_str(), kCacheVersion);
        return false;
    }
    group->setInt("LastModified", module->getPath() ? lastModified(*module->getPath()) : 0);
    modules.push_back(module);
    return true;
}

FModuleBase* FModuleFileRegistry::getModuleAt(std::int32_t index) const
{
    // The range check also covers the -1 of indexOfModule, which findModule passes on unchecked.
    return index >= 0 && index < getModuleCount() ? modules[static_cast<std::size_t>(index)] : nullptr;
}

FModuleBase* FModuleFileRegistry::takeModuleAt(std::int32_t index)
{
    FModuleBase* module = getModuleAt(index);
    if (module)
        modules.erase(modules.begin() + index);
    return module;
}

std::int32_t FModuleFileRegistry::indexOfModule(const char16_t* moduleName) const
{
    const ConstString wanted(moduleName ? moduleName : u"");
    for (std::size_t i = 0; i < modules.size(); ++i)
    {
        String found;
        modules[i]->getName(found);
        // The first match in list order wins. A null name searches for an empty one, which a
        // module without a path has.
        if (found.compare(0, wanted) == 0)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

FModuleBase* FModuleFileRegistry::findModule(const char16_t* moduleName) const
{
    return getModuleAt(indexOfModule(moduleName));
}

UStringListValue* FModuleFileRegistry::makeModuleNameList(const char16_t* first) const
{
    auto* list = new UStringListValue;
    if (first)
    {
        list->addString(first);
        list->addString(u"~-~");
    }
    for (FModuleBase* module : modules)
    {
        String moduleName;
        module->getName(moduleName);
        list->addString(moduleName.text16());
    }
    return list;
}

UMenu* FModuleFileRegistry::makeModuleMenu(CmObject* receiver) const
{
    auto* menu = new UMenu(nullptr, 0, nullptr);
    std::int32_t position = 0;
    for (FModuleBase* module : modules)
    {
        String moduleName;
        module->getName(moduleName);
        // The tag equals the list index, so a receiver can pass it to getModuleAt as long as the
        // list has not changed.
        menu->addItem(moduleName.text16(), position++, receiver);
    }
    return menu;
}

std::string FModuleFileRegistry::getCacheGroupName(FModuleBase* module) const
{
    String folderText;
    getFolder().getFullPath(folderText);
    String directory;
    String baseName;
    if (const FNPath* path = module->getPath())
    {
        directory.assign(path->directory());
        path->getBaseName(baseName, false);
    }
    std::string inner = "\\";
    // For the folder "C:\App\Components" (17 characters) and the directory
    // "C:\App\Components\Sub\", the character at 17 is a backslash and the rest is "\Sub\", giving
    // "Components\Sub\Name". In "C:\App\ComponentsOld\" that character is "O", so the directory is
    // not taken as lying below the folder and a single backslash is used.
    if (!folderText.isEmpty() && directory.compare(0, folderText, folderText.length()) == 0 &&
        directory.getChar16(folderText.length()) == u'\\')
    {
        String rest;
        directory.extract(rest, folderText.length(), -1);
        inner = ansiText(rest);
    }
    return ansiText(name) + inner + ansiText(baseName);
}

std::u16string FModuleFileRegistry::getLocation(FModuleBase* module) const
{
    const FNPath* path = module->getPath();
    if (!scanRoot || !path)
        return std::u16string();
    String text;
    if (path->isPathType0() || path->isPathType3())
    {
        text.assign(path->directory());
        // Drops the last character, the closing separator, so the text compares with the root's
        // full path on equal terms.
        if (!text.isEmpty())
            text.remove(text.length() - 1, 1);
    }
    else
        path->getFullPath(text);
    String rootText;
    scanRoot->getFullPath(rootText);
    if (rootText.isEmpty() || text.compare(0, rootText, rootText.length(), true) != 0)
        return std::u16string();
    String rest;
    // Skips the root and the separator after it: with a root of 17 characters,
    // "C:\App\Components\Sub" is read from 18, giving "Sub".
    text.extract(rest, rootText.length() + 1, -1);
    return rest.text16();
}
