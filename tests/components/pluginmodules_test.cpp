/*
 * Runs the component registry against real test libraries, from scanning and caching to making
 * objects, wrapping them and listing them in menus. The usual path is to install a module by name,
 * build a TestRegistry over the folder and the pool, let it scan, and then check the listed
 * classes, the use count and whether the library is loaded. Asking for a category starts the first
 * scan by itself. In the cache tests a later registry shares the pool with an earlier one, so it
 * finds the groups left there. Wrapper records outlive a registry, so a scoped object clears them.
 */
#include "tests/components/plugintesting.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "components/fplugincomponent.h"
#include "components/hostcontext.h"
#include "components/imodulefactory.h"
#include "ui/shell/fregistry.h"
#include "ui/shell/umenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
class PluginModules : public ::testing::Test
{
protected:
    // The registries are locals of the test bodies and are gone by now, so none uses the pool
    // after this reference is given back.
    ~PluginModules() override { pool->release(); }

    // Each test's registry and cache; a second registry over the same
    // folder and pool stands for the next start of the program.
    PluginFolder plugins;
    FDefaultPool* pool = new FDefaultPool;
};

// Gives -1 for an object without ITestComponent, which no class tag in these tests equals. The
// reference taken by the query ends with the function, so use counts checked afterwards are not
// disturbed.
std::int32_t tagOf(FUnknown* object)
{
    QueryPtr<ITestComponent> component(object);
    return component ? component->getTag() : -1;
}

constexpr const char* kCategory = "Test Category";
} // namespace

TEST_F(PluginModules, AScanListsEveryClassOfAModuleWithItsTextsAndUnloadsIt)
{
    plugins.install("full");
    TestRegistry registry(plugins, *pool);
    // No scan() is needed before this: the first question about a category scans the folder.
    ASSERT_EQ(registry.countCategory(kCategory), 2);
    EXPECT_EQ(registry.getModuleCount(), 1);

    FComponentDescription* alpha = registry.findByIndex(kCategory, 0);
    FComponentDescription* beta = registry.findByIndex(kCategory, 1);
    EXPECT_EQ(alpha->getName(), u"Alpha");
    EXPECT_EQ(alpha->getClassID(), testClassID(1));
    EXPECT_EQ(alpha->getCardinality(), 1);
    EXPECT_EQ(alpha->getVendor(), u"Alpha Maker");
    EXPECT_EQ(alpha->getWebsite(), u"http://vendor.test")
        << "a class with a vendor takes the module's addresses";
    EXPECT_EQ(alpha->getVersion(), u"2.0");
    EXPECT_EQ(alpha->getClassFlags(), 0x40u);
    EXPECT_EQ(alpha->getLocation(), u"");
    EXPECT_EQ(alpha->getFileName(), u"full.dll");
    EXPECT_EQ(beta->getName(), u"beta");
    EXPECT_EQ(beta->getCardinality(), FComponentDescription::kManyInstances) << "cardinality 2";
    EXPECT_EQ(beta->getVendor(), u"Test Vendor") << "the module's vendor in place of none";
    EXPECT_EQ(beta->getContact(), u"dev@vendor.test");

    FModule* module = registry.moduleNamed(u"full");
    ASSERT_NE(module, nullptr);
    // The library was loaded to read its classes and let go again; the module's entry stays in the
    // registry without it.
    EXPECT_FALSE(module->isLoaded());
    EXPECT_EQ(registry.scan(), 0) << "the folder is scanned once";
}

TEST_F(PluginModules, InstancesKeepTheLibraryLoadedUntilTheLastGoes)
{
    plugins.install("full");
    TestRegistry registry(plugins, *pool);
    // Finds the class named "Alpha": names of classes are matched without regard to case, unlike
    // names of modules.
    FUnknown* first = registry.createByName(nullptr, kCategory, "alpha");
    ASSERT_NE(first, nullptr);
    FModule* module = registry.moduleNamed(u"full");
    EXPECT_EQ(tagOf(first), 1);
    EXPECT_TRUE(module->isLoaded());
    // The count follows the instances: one object gives 1, the second makes it 2, and the library
    // goes when it is back at 0.
    EXPECT_EQ(module->getUseCount(), 1);
    auto context = reinterpret_cast<TestHostContextProc>(module->getProcAddress("TestHostContext"));
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context(), &HostContext::instance()) << "the factory was handed the host context";

    FUnknown* second = registry.createByClassID(nullptr, testClassID(2));
    EXPECT_EQ(tagOf(second), 2);
    EXPECT_EQ(module->getUseCount(), 2);
    EXPECT_EQ(liveObjectsOf(module), 2);
    first->release();
    EXPECT_TRUE(module->isLoaded());
    // The last instance takes the library with it, so from here on the procedure pointer in
    // "context" must not be called.
    second->release();
    EXPECT_FALSE(module->isLoaded());
    EXPECT_EQ(module->getUseCount(), 0);
}

TEST_F(PluginModules, RawObjectsHoldTheModuleUntilTheyAreGivenBack)
{
    plugins.install("full");
    TestRegistry registry(plugins, *pool);
    IComponentRegistry* face = registry.asInterface();
    char idText[FUID::kStringSize];
    testClassID(2).toString(idText);

    // With "UID" in place of a category the second text is read as a class ID and not as a name.
    FUnknown* byID = face->getObject("UID", idText);
    FUnknown* byName = face->getObject(kCategory, "Alpha");
    EXPECT_EQ(tagOf(byID), 2);
    EXPECT_EQ(tagOf(byName), 1);
    FModule* module = registry.moduleNamed(u"full");
    EXPECT_EQ(module->getUseCount(), 2);
    // Raw objects are given back through the registry, which brings the module's use count down.
    // The second such call, for byName, unloads the library.
    face->releaseObject(byID);
    EXPECT_EQ(liveObjectsOf(module), 1);
    face->releaseObject(byName);
    EXPECT_FALSE(module->isLoaded());
}

TEST_F(PluginModules, TheNextStartTakesTheClassesFromTheCache)
{
    plugins.install("full");
    {
        TestRegistry first(plugins, *pool);
        EXPECT_EQ(first.countCategory(kCategory), 2);
    }
    // The group is named after the module's folder and its file name without the extension.
    FDefaults* group = pool->getDefaults("Components\\full", 1, false);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getInt("NumClasses"), 2);
    EXPECT_STREQ(group->getString("Vendor"), "Test Vendor");
    // Classes are numbered from 00, so this is the second one.
    EXPECT_EQ(std::u16string(group->getWideString("Class 01 - Name")), u"beta");
    // What the next start lists comes from the group, not from the library.
    group->setWideString("Class 00 - Name", u"Renamed");

    TestRegistry second(plugins, *pool);
    ASSERT_EQ(second.countCategory(kCategory), 2);
    // The library would have said "Alpha", so the changed name proves that the cached group was
    // used.
    EXPECT_EQ(second.findByClassID(testClassID(1))->getName(), u"Renamed");
    EXPECT_EQ(second.findByClassID(testClassID(2))->getVendor(), u"Test Vendor");
    SharedRef<FUnknown> made(second.createByIndex(nullptr, kCategory, 0));
    EXPECT_EQ(tagOf(made), 1) << "a restored class is made by the library";
}

TEST_F(PluginModules, AFileChangedSinceTheCacheWasWrittenIsReadAgain)
{
    plugins.install("full");
    // The temporary registry is gone at the end of the statement; what remains of it is the group
    // in the pool.
    TestRegistry(plugins, *pool).scan();
    FDefaults* group = pool->getDefaults("Components\\full", 1, false);
    // A marker: had the cache been trusted in spite of the newer file, "Renamed" would show up
    // below.
    group->setWideString("Class 00 - Name", u"Renamed");
    const std::int32_t stamp = group->getInt("LastModified");
    plugins.touch("full");

    TestRegistry second(plugins, *pool);
    EXPECT_EQ(second.findByClassID(testClassID(1))->getName(), u"Alpha");
    // Looked up again instead of using the earlier pointer, as reading the module anew may have
    // replaced the group.
    group = pool->getDefaults("Components\\full", 1, false);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group->getInt("LastModified"), stamp);
    EXPECT_EQ(std::u16string(group->getWideString("Class 00 - Name")), u"Alpha");
}

TEST_F(PluginModules, ABrokenCacheGroupIsDroppedAndTheModuleReadAgain)
{
    struct Case
    {
        const char* what;
        // Damages an otherwise good group in one single way.
        std::function<void(FDefaults*)> spoil;
    };
    // Some defects sit in class 01 although class 00 is intact, to show that one bad class
    // condemns the whole group. The huge count checks that the number is not simply believed and
    // looped over.
    const Case cases[] = {
        {"a class without a name", [](FDefaults* g) { g->removeValue("Class 01 - Name"); }},
        {"a class without an ID", [](FDefaults* g) { g->removeValue("Class 00 - CID"); }},
        {"an ID that is not hex",
         [](FDefaults* g) { g->setWideString("Class 00 - CID", std::u16string(32, u'G').c_str()); }},
        {"an ID too long",
         [](FDefaults* g) { g->setWideString("Class 00 - CID", std::u16string(33, u'1').c_str()); }},
        {"no class count", [](FDefaults* g) { g->removeValue("NumClasses"); }},
        {"a huge class count", [](FDefaults* g) { g->setInt("NumClasses", 0x7FFFFFFF); }},
        {"a category missing", [](FDefaults* g) { g->removeValue("Class 01 - Category"); }},
    };
    plugins.install("full");
    TestRegistry(plugins, *pool).scan();
    for (const Case& c : cases)
    {
        // The previous pass ended with the group written afresh, so each case starts from a whole
        // group and their order does not matter.
        FDefaults* group = pool->getDefaults("Components\\full", 1, false);
        ASSERT_NE(group, nullptr) << c.what;
        // Marks the first class. Getting "Alpha" back shows that nothing of the group was kept,
        // even where the damage is elsewhere.
        group->setWideString("Class 00 - Name", u"Renamed");
        c.spoil(group);

        TestRegistry next(plugins, *pool);
        EXPECT_EQ(next.countCategory(kCategory), 2) << c.what;
        EXPECT_EQ(next.findByClassID(testClassID(1))->getName(), u"Alpha") << c.what;
        group = pool->getDefaults("Components\\full", 1, false);
        ASSERT_NE(group, nullptr) << c.what;
        EXPECT_EQ(group->getInt("NumClasses"), 2) << c.what << ": written afresh";
    }
}

TEST_F(PluginModules, ClassesThatMayNotBeCachedAreReadFromTheLibraryAtEveryStart)
{
    plugins.install("uncached");
    TestRegistry(plugins, *pool).scan();
    FDefaults* group = pool->getDefaults("Components\\uncached", 1, false);
    ASSERT_NE(group, nullptr);
    // A count of -1 records that the module was seen but that its classes are not to be restored,
    // and no class entries go with it.
    EXPECT_EQ(group->getInt("NumClasses"), -1);
    EXPECT_EQ(group->getWideString("Class 00 - CID"), nullptr);

    TestRegistry next(plugins, *pool);
    // The cache holds nothing about this class, so finding it means that the library was loaded
    // again.
    FComponentDescription* delta = next.findByClassID(testClassID(4));
    ASSERT_NE(delta, nullptr);
    // Read through the second factory interface: texts widened.
    EXPECT_EQ(delta->getName(), u"Delta");
    EXPECT_EQ(delta->getVersion(), u"1.0");
    EXPECT_EQ(delta->getSubCategories(), "Sub|Cat");
    EXPECT_EQ(delta->getClassFlags(), 0x20u);
}

TEST_F(PluginModules, AModuleMarkedToStayLoadedStaysLoaded)
{
    plugins.install("basic");
    TestRegistry registry(plugins, *pool);
    FComponentDescription* gamma = registry.findByName(kCategory, "Gamma");
    ASSERT_NE(gamma, nullptr) << "a factory with the first interface only";
    EXPECT_EQ(gamma->getCardinality(), FComponentDescription::kManyInstances) << "cardinality 0";
    FModule* module = registry.moduleNamed(u"basic");
    // Still loaded right after the scan and with no instance made, where "full" would have been
    // unloaded.
    EXPECT_TRUE(module->isLoaded());
    {
        // The instance goes at the end of the block; for an unmarked module that would be the last
        // use.
        SharedRef<FUnknown> made(registry.createByIndex(nullptr, kCategory, 0));
        EXPECT_EQ(tagOf(made), 3);
    }
    EXPECT_TRUE(module->isLoaded());

    plugins.install("full");
    // A plain scan() would do nothing here, as this registry has already scanned the folder.
    registry.rescan();
    EXPECT_TRUE(registry.setKeepModuleLoaded(testClassID(1), true));
    // No installed module has a class with this tag, so there is nothing to mark.
    EXPECT_FALSE(registry.setKeepModuleLoaded(testClassID(99), true));
    // Makes an instance and drops it at once. Without the mark this release would unload the
    // library.
    registry.createByClassID(nullptr, testClassID(1))->release();
    EXPECT_TRUE(registry.moduleNamed(u"full")->isLoaded());
}

TEST_F(PluginModules, LibrariesThatOfferNothingAreNotKeptAndNotTriedTwiceInARun)
{
    for (const char* name : {"nofactory", "initfails", "empty"})
        plugins.install(name);
    TestRegistry registry(plugins, *pool);
    EXPECT_EQ(registry.scan(), 0);
    EXPECT_EQ(registry.getModuleCount(), 0);
    EXPECT_EQ(registry.countCategory(kCategory), 0);

    // The same file, now a library that offers classes: not loaded again in
    // this run, as the first answer is remembered.
    std::filesystem::copy_file(std::string(QF_TEST_PLUGIN_DIR) + "/full.dll",
                               plugins.host().host("Components/nofactory.dll"),
                               std::filesystem::copy_options::overwrite_existing);
    // Changes the file's date as well, so that not even a newer file gets a second try in this
    // run.
    plugins.touch("nofactory");
    EXPECT_EQ(registry.rescan(), 0);
    EXPECT_EQ(registry.countCategory(kCategory), 0);
}

TEST_F(PluginModules, ACategoryCheckedFactoryNeedsKnownCategories)
{
    plugins.install("checked");
    {
        TestRegistry registry(plugins, *pool);
        EXPECT_EQ(registry.countCategory("Known Category"), 0);
        EXPECT_EQ(registry.getModuleCount(), 0);
    }
    TestRegistry registry(plugins, *pool);
    // Must come before the first question about a category, because that question scans and the
    // module is judged then. The list belongs to one registry: the one in the block above did not
    // know the category.
    registry.addKnownCategory("Known Category");
    EXPECT_EQ(registry.countCategory("Known Category"), 1);
    // Restoring it checks again, with the library loaded for the check.
    TestRegistry next(plugins, *pool);
    // This registry was not told of the category, so the group cached by the one before does not
    // help the module past the check.
    EXPECT_EQ(next.countCategory("Known Category"), 0);
}

TEST_F(PluginModules, AClassOfferedTwiceIsRegisteredOnceAndItsGapMakesTheCacheStale)
{
    TestRegistry registry(plugins, *pool);
    EXPECT_TRUE(registry.addModuleFile(plugins.install("full")));
    // The order decides who wins: "full" came first, so its class with tag 1 stays and the one in
    // "overlap" is skipped.
    EXPECT_TRUE(registry.addModuleFile(plugins.install("overlap")));
    EXPECT_FALSE(registry.addModuleFile(plugins.path("Components/full.dll"))) << "the same file twice";
    EXPECT_EQ(registry.getModuleCount(), 2);
    // Two classes from "full" and the single new one from "overlap".
    EXPECT_EQ(registry.countCategory(kCategory), 3);
    EXPECT_EQ(registry.findByClassID(testClassID(1))->getName(), u"Alpha");
    EXPECT_EQ(registry.findByName(kCategory, "Alpha again"), nullptr);

    FDefaults* group = pool->getDefaults("Components\\overlap", 1, false);
    ASSERT_NE(group, nullptr);
    // Entries keep the index they have in the factory, so the second class stays 01 and is not
    // moved up. At the next start the missing ID makes the group count as broken and the module is
    // read again.
    EXPECT_EQ(group->getWideString("Class 00 - CID"), nullptr) << "the skipped class leaves a gap";
    EXPECT_NE(group->getWideString("Class 01 - CID"), nullptr);
}

TEST_F(PluginModules, ARescanAddsOnlyNewModulesAndSubFoldersShowInGroupAndLocation)
{
    plugins.install("full");
    TestRegistry registry(plugins, *pool);
    // The result counts modules and not classes: "full" has two classes and gives 1.
    EXPECT_EQ(registry.scan(), 1);
    plugins.install("uncached", "Sub");
    EXPECT_EQ(registry.rescan(), 1);
    EXPECT_EQ(registry.getModuleCount(), 2);

    FModule* inSub = registry.moduleNamed(u"uncached");
    ASSERT_NE(inSub, nullptr);
    // The sub-folder is part of the group name, which keeps modules of the same name in different
    // folders apart.
    EXPECT_EQ(registry.getCacheGroupName(inSub), "Components\\Sub\\uncached");
    EXPECT_EQ(registry.getCacheGroupName(registry.moduleNamed(u"full")), "Components\\full");
    EXPECT_EQ(registry.findByClassID(testClassID(4))->getLocation(), u"Sub");
    // The registry knows a module's location just while it scans; the class description above
    // keeps its own copy.
    EXPECT_EQ(registry.getLocation(inSub), u"") << "outside a scan";
    EXPECT_EQ(registry.indexOfModule(u"Full"), -1) << "module names are case-sensitive";
}

TEST_F(PluginModules, AFactoryOfAListedModuleRegistersItsClassesAgain)
{
    plugins.install("full");
    TestRegistry registry(plugins, *pool);
    registry.scan();
    FModule* module = registry.moduleNamed(u"full");
    // Loaded by hand because the scan let the library go, and the factory is usable only while it
    // is loaded. The unload() at the end balances this.
    ASSERT_TRUE(module->load());
    IModuleFactory* factory = module->getFactory(false);
    // Opens a gap for the registration to fill. The count is 2 again afterwards and not 3, so the
    // class still listed was not added twice.
    EXPECT_TRUE(registry.removeComponent(testClassID(2)));

    EXPECT_EQ(registry.asInterface()->registerFactory(factory, nullptr), S_OK);
    EXPECT_EQ(registry.countCategory(kCategory), 2);
    EXPECT_NE(registry.findByClassID(testClassID(2)), nullptr);

    // A HostContext answers queries but is no module factory, which makes it an invalid argument.
    HostContext unrelated;
    EXPECT_EQ(registry.asInterface()->registerFactory(&unrelated, nullptr), E_INVALIDARG);
    module->unload();
}

namespace
{
// Global because wrappers are plain function pointers and cannot carry state; it is set back to 0
// before each step that counts.
int wrapperCalls = 0;

FUnknown* refuse(FUnknown*, FComponentDescription*)
{
    ++wrapperCalls;
    return nullptr;
}

// Accepts an object by returning it with a reference added for the caller, and refuses when there
// is no description.
FUnknown* keep(FUnknown* wrapper, FComponentDescription* description)
{
    ++wrapperCalls;
    if (!description)
        return nullptr;
    wrapper->addRef();
    return wrapper;
}

// The wrapper records are the program's; each test leaves none behind.
struct WrapperRecords
{
    // Runs even when an ASSERT leaves the test early.
    ~WrapperRecords() { FPluginWrapper::removeAll(); }
};
} // namespace

TEST_F(PluginModules, WrappersAdaptWhatAModuleMakesOrRefuseIt)
{
    // Declared first and so destroyed last, after the registry.
    WrapperRecords records;
    plugins.install("full");
    TestRegistry registry(plugins, *pool);
    registry.scan();
    FModule* module = registry.moduleNamed(u"full");

    wrapperCalls = 0;
    registry.registerWrapperByName(kCategory, refuse);
    EXPECT_EQ(registry.createByIndex(nullptr, kCategory, 0), nullptr);
    EXPECT_EQ(wrapperCalls, 1);
    EXPECT_FALSE(module->isLoaded()) << "the refused object went, and its module with it";

    // The refusing record would otherwise apply to the next object as well.
    FPluginWrapper::removeAll();
    // Registered for a category that the object is not in; a call count of 1 below shows it was
    // passed over.
    registry.registerWrapperByName("Other Category", refuse);
    registry.registerWrapperByInterface(ITestComponent::iid, keep);
    wrapperCalls = 0;
    FUnknown* made = registry.createByIndex(nullptr, kCategory, 1);
    EXPECT_EQ(wrapperCalls, 1) << "only the record that applies is asked";
    EXPECT_EQ(tagOf(made), 2);
    if (made)
        made->release();
    // One release is enough, so the reference the wrapper added was balanced inside the registry.
    EXPECT_FALSE(module->isLoaded());

    // Outside the registry only records by interface apply, without a description.
    wrapperCalls = 0;
    made = registry.createObjectByClassID(testClassID(1), false);
    // With no description to pass on, the wrapper function refuses and null comes back.
    EXPECT_EQ(registry.wrapObject(made), nullptr);
    EXPECT_EQ(wrapperCalls, 1);
    // A refusal here does not consume the object: it is still the caller's to give back.
    registry.asInterface()->releaseObject(made);
    EXPECT_FALSE(module->isLoaded());
}

namespace
{
// Copies a test module into a folder of the temporary tree.
void installInto(const TempFolder& temp, const std::string& folder, const std::string& module)
{
    std::filesystem::create_directories(temp.host(folder));
    // Without an overwrite option this fails if the file is already there, so a module can go into
    // a folder once per test.
    std::filesystem::copy_file(std::string(QF_TEST_PLUGIN_DIR) + "/" + module + ".dll",
                               temp.host(folder + "/" + module + ".dll"));
}

// Records the tags of the menu items chosen.
class MenuReceiver : public CmObject
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (message->isNamed("MenuSelect"))
            tags.push_back(static_cast<std::int32_t>(message->getInt("Tag")));
        // Every message is reported as handled, but just the menu choices are recorded.
        return 1;
    }
    std::vector<std::int32_t> tags;
};

// The titles are copied in menu order, so the result does not depend on the menu living on.
std::vector<std::u16string> titlesOf(UMenu* menu)
{
    std::vector<std::u16string> titles;
    for (std::int32_t i = 0; i < menu->countItems(); ++i)
        titles.emplace_back(menu->getItemAt(i)->getTitle().text16());
    return titles;
}
} // namespace

// The shared folder lies in the common program files, which on this host
// are the user's data folder; once found it is stored in the registry,
// and a stored path names it from then on.
TEST_F(PluginModules, TheSharedFolderIsStoredOnceFoundAndTakenFromTheRegistryAfterwards)
{
    // Has to come first, as the data folder set on the next line lies inside its temporary tree.
    HomeEnvironment home;
    EnvironmentVariable data("XDG_DATA_HOME", home.root.host("data"));
    installInto(home.root, "data/Velmorant/Shared Components", "full");
    // A different module lies in each folder, so the class found tells which of them was scanned:
    // tag 1 for the common one, tag 4 for this one.
    installInto(home.root, "elsewhere", "uncached");
    const FNPath setting(String(u"Software\\Velmorant\\Shared Components\\Path"), FPath::kFile);

    {
        TestRegistry registry(plugins, *pool);
        EXPECT_EQ(registry.scanSharedFolder(), 1);
        EXPECT_NE(registry.findByClassID(testClassID(1)), nullptr);
        String stored;
        ASSERT_TRUE(FRegistry::readString(FRegistry::kLocalMachine, &setting, stored));
        EXPECT_EQ(std::u16string(stored.text16()), home.root.windows("data/Velmorant/Shared Components"));
    }

    // Points the stored setting elsewhere while the common folder still exists, so the stored path
    // has to win over it.
    ASSERT_TRUE(
        FRegistry::writeString(FRegistry::kLocalMachine, &setting, home.root.windows("elsewhere").c_str()));
    TestRegistry registry(plugins, *pool);
    EXPECT_EQ(registry.scanSharedFolder(), 1);
    EXPECT_NE(registry.findByClassID(testClassID(4)), nullptr);
    // The common folder is not scanned in addition to the stored one.
    EXPECT_EQ(registry.findByClassID(testClassID(1)), nullptr);
}

// Without a home nothing is found, and nothing is stored that would stand
// for a folder on later runs.
TEST_F(PluginModules, WithoutACommonFolderTheSharedFolderIsNeitherScannedNorStored)
{
    HomeEnvironment home;
    const FNPath setting(String(u"Software\\Velmorant\\Shared Components\\Path"), FPath::kFile);
    {
        EnvironmentVariable data("XDG_DATA_HOME", std::nullopt);
        // Both variables must be missing: by the XDG convention the data folder falls back to a
        // place under HOME.
        EnvironmentVariable noHome("HOME", std::nullopt);
        TestRegistry registry(plugins, *pool);
        EXPECT_EQ(registry.scanSharedFolder(), 0);
    }
    String stored;
    EXPECT_FALSE(FRegistry::readString(FRegistry::kLocalMachine, &setting, stored));
}

TEST_F(PluginModules, MenusListTheModulesAndTheComponentsOfACategoryByPosition)
{
    plugins.install("full");
    plugins.install("uncached", "Sub");
    TestRegistry registry(plugins, *pool);
    ASSERT_EQ(registry.scan(), 2);
    SharedRef<MenuReceiver> receiver(new MenuReceiver);

    SharedRef<UMenu> modules(registry.makeModuleMenu(receiver.get()));
    std::vector<std::u16string> expectedModules;
    // The expected titles come from the registry's own order, since the order in which a folder
    // lists its files is not fixed.
    for (std::int32_t i = 0; i < registry.getModuleCount(); ++i)
    {
        String name;
        registry.getModuleAt(i)->getName(name);
        expectedModules.emplace_back(name.text16());
    }
    EXPECT_EQ(titlesOf(modules.get()), expectedModules);

    SharedRef<UMenu> components(registry.makeMenu(kCategory, receiver.get()));
    ASSERT_NE(components.get(), nullptr);
    // Sorted across both modules by character code, capitals first: "D" is 68 and "b" is 98, so
    // "Delta" stands before "beta".
    EXPECT_EQ(titlesOf(components.get()), (std::vector<std::u16string>{u"Alpha", u"Delta", u"beta"}));
    components->getItemAt(2)->select();
    modules->getItemAt(1)->select();
    // The tag is the item's position from 0, not the tag in a class ID: the third component gives
    // 2 and the second module gives 1.
    EXPECT_EQ(receiver->tags, (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(registry.makeMenu("No Such Category", receiver.get()), nullptr);
}
