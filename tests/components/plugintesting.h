#pragma once

// A "Components" folder of its own for a test, filled with test modules
// (built by this folder's CMakeLists.txt), and a component registry that
// scans it and keeps its factory cache in a defaults pool of its own.

#include "components/fcomponentregistry.h"
#include "components/fmodule.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/fnpath.h"
#include "tests/components/plugin/testplugin.h"
#include "tests/platform/tempfolder.h"

#include <chrono>
#include <filesystem>
#include <string>

class PluginFolder
{
public:
    // Copies the module into the folder ("Sub" puts it into Components\Sub);
    // answers its path.
    FNPath install(const std::string& module, const std::string& subFolder = {}) const
    {
        const std::string name = componentsName(subFolder) + "/" + module + ".dll";
        std::filesystem::create_directories(std::filesystem::path(temp.host(name)).parent_path());
        std::filesystem::copy_file(std::string(QF_TEST_PLUGIN_DIR) + "/" + module + ".dll", temp.host(name),
                                   std::filesystem::copy_options::overwrite_existing);
        return path(name);
    }
    // Moves the file's last-write time on by a minute.
    void touch(const std::string& module) const
    {
        const std::string file = temp.host("Components/" + module + ".dll");
        std::filesystem::last_write_time(file,
                                         std::filesystem::last_write_time(file) + std::chrono::minutes(1));
    }
    FNPath folder() const { return FNPath(ConstString(temp.windows("Components").c_str()), FPath::kFolder); }
    FNPath path(const std::string& name) const
    {
        return FNPath(ConstString(temp.windows(name).c_str()), FPath::kFile);
    }
    const TempFolder& host() const { return temp; }

private:
    static std::string componentsName(const std::string& subFolder)
    {
        return subFolder.empty() ? std::string("Components") : "Components/" + subFolder;
    }

    TempFolder temp;
};

// A registry over a plug-in folder, with a cache pool that outlives it, so
// that a second registry over the same folder and pool finds the cache.
class TestRegistry : public FComponentRegistry
{
public:
    TestRegistry(const PluginFolder& plugins, FDefaultPool& pool) : FComponentRegistry(u"Components", &pool)
    {
        setFolder(plugins.folder());
    }

    FModule* moduleNamed(const char16_t* name) const
    {
        FModuleBase* found = findModule(name);
        return found && found->isTypeOf("FModule", true) ? static_cast<FModule*>(found) : nullptr;
    }
};

// The objects a loaded module has alive now; -1 when it is not loaded.
inline std::int32_t liveObjectsOf(FModule* module)
{
    auto live = reinterpret_cast<TestLiveObjectsProc>(module->getProcAddress("TestLiveObjects"));
    return live ? live() : -1;
}
