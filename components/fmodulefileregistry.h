#pragma once

// FModuleFileRegistry: finds the module files in a folder tree, makes a
// module for each and keeps them for the registry's whole life. What a
// module offers is read once and cached in the defaults pool, one group per
// module file stamped with the file's last-write time: while the stamp
// matches, the module is restored from its group without loading the
// library (restoreModule); otherwise the library is loaded once to read it
// and the group is written afresh (storeModule). Subclasses decide what a
// module is and what is cached; this base only walks, stamps and keeps.
//
// The registry's folder is the folder of its name in the program's folder
// ("Components" for the component registry). The first scan walks it; later
// scans do nothing until rescan.
//
// Threads: main thread. The modules guard their own loading.

#include "base/fstring.h"

#include <cstdint>
#include <string>
#include <vector>

class FDefaultPool;
class FDefaults;
class FFileType;
class FModuleBase;
class FNPath;
class FPath;
class CmObject;
class UMenu;
class UStringListValue;

class FModuleFileRegistry
{
public:
    // The version under which cache groups are kept.
    static constexpr std::int32_t kCacheVersion = 1;

    // The cache is kept in the given pool, the program's when null (not
    // owned).
    explicit FModuleFileRegistry(const char16_t* name, FDefaultPool* cache = nullptr);
    FModuleFileRegistry(const FModuleFileRegistry&) = delete;
    FModuleFileRegistry& operator=(const FModuleFileRegistry&) = delete;
    virtual ~FModuleFileRegistry();

    // "Module": files with the extension "dll".
    static const FFileType& moduleFileType();

    virtual const FFileType& getModuleFileType() const { return moduleFileType(); }
    // A module file: a path of the other type, or of the module file type.
    virtual bool acceptsPath(FPath* path);
    // A new module for the file, or null.
    virtual FModuleBase* createModule(const FNPath& path);
    // Takes the module's offer from its cache group; true when it did.
    virtual bool restoreModule(FDefaults* group, FModuleBase* module);
    // Reads the module's offer and writes it into its cache group; true
    // when the module is to be kept.
    virtual bool storeModule(FDefaults* group, FModuleBase* module);

    // The first call scans the registry's folder; later calls answer 0, and
    // so do calls before the program's folder is known. The number of
    // modules added.
    std::int32_t scan();
    // Scans again; modules already listed are skipped.
    std::int32_t rescan();
    // Every module file below the folder (of the file type when one is
    // given, else those acceptsPath takes), restored from the cache or
    // scanned and cached. The number of modules added.
    std::int32_t scanFolder(const FNPath& folder, const FFileType* filter);
    // The one file as scanFolder takes each; true when it was added.
    bool addModuleFile(const FNPath& path);

    // The folder the registry scans: the folder of its name in the
    // program's folder, found when first asked for (the program's folders
    // are set up after static initialisation). Programs that keep their
    // modules elsewhere set it before the first scan.
    const FNPath& getFolder() const;
    void setFolder(const FNPath& newFolder);
    const String& getName() const { return name; }

    std::int32_t getModuleCount() const { return static_cast<std::int32_t>(modules.size()); }
    // Borrowed; null outside the list.
    FModuleBase* getModuleAt(std::int32_t index) const;
    // Removed from the list, with the list's reference for the caller.
    FModuleBase* takeModuleAt(std::int32_t index);
    // By the module's name, case-sensitive; -1 or null when none has it.
    std::int32_t indexOfModule(const char16_t* moduleName) const;
    FModuleBase* findModule(const char16_t* moduleName) const;
    // The modules' names, after the first text and a separator when one is
    // given. A new value for the caller.
    UStringListValue* makeModuleNameList(const char16_t* first) const;
    // A new menu with an item per module: its name, its position as tag,
    // and the receiver of the items' "MenuSelect" (not owned).
    UMenu* makeModuleMenu(CmObject* receiver) const;

    // The cache group of a module: the registry's name, the module's folder
    // below the registry's folder and its base name ("Components\Sub\Name").
    std::string getCacheGroupName(FModuleBase* module) const;
    // During a scan, the module's folder relative to the folder scanned
    // ("Sub"); empty otherwise.
    std::u16string getLocation(FModuleBase* module) const;

protected:
    FDefaultPool& cachePool() const { return *cache; }

private:
    // Restored or scanned and kept; released otherwise. True when kept.
    bool takeModule(FModuleBase* module);
    bool restoreFromCache(FModuleBase* module);
    bool scanAndCache(FModuleBase* module);
    bool isListed(FModuleBase* module) const;

    std::vector<FModuleBase*> modules;
    String name;
    mutable FNPath* folder = nullptr;
    bool folderGiven = false;
    FDefaultPool* cache;
    bool scanned = false;
    const FNPath* scanRoot = nullptr;
};
