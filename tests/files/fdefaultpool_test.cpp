// Defaults: groups by name and version, the setters that keep existing
// values, the closed pool, auto-savers and hooks, and the "Defaults" file
// of the settings folder, which a failed save leaves as it was.

#include "files/fdefaultpool.h"

#include "base/classfactory.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fdefaults.h"
#include "files/standardfolders.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(FDefaultPool, GroupsAreFoundByNameAndVersion)
{
    FDefaultPool pool;
    EXPECT_EQ(pool.getDefaults("Default Paths", 0, false), nullptr);
    EXPECT_EQ(pool.getDefaults("", 0, true), nullptr);
    FDefaults* first = pool.getDefaults("Default Paths", 0, true);
    ASSERT_NE(first, nullptr);
    first->setInt("x", 1);
    EXPECT_EQ(pool.getDefaults("Default Paths", 0, false), first);
    EXPECT_EQ(pool.getDefaults("default paths", 0, false), nullptr); // lookup is case-sensitive

    // Another version: a fresh group, the old one gone.
    FDefaults* second = pool.getDefaults("Default Paths", 1, true);
    // Asking for version 1 with create drops the group of version 0, so first must not be used
    // from here on. The value set in it makes an old group recognizable.
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isEmpty());
    EXPECT_EQ(pool.getDefaults("Default Paths", 0, false), nullptr);
}

TEST(FDefaultPool, NewGroupsAreKeptInNameOrderIgnoringCase)
{
    FDefaultPool pool;
    // Each group gets a value because groups without one are not stored. "beta" and "Beta" are
    // equal in an order that ignores case, yet both must come back as separate groups, since
    // lookup minds case.
    for (const char* name : {"beta", "Alpha", "gamma", "Beta"})
        pool.getDefaults(name, 0, true)->setInt("v", 1);
    SharedRef<FAttributes> stored(new FAttributes);
    ASSERT_TRUE(pool.storeAttributes(stored));
    FDefaultPool restored;
    ASSERT_TRUE(restored.restoreAttributes(stored));
    for (const char* name : {"Alpha", "beta", "Beta", "gamma"})
        EXPECT_NE(restored.getDefaults(name, 0, false), nullptr) << name;
}

TEST(FDefaults, IfMissingSettersKeepExistingValues)
{
    FDefaults group("g");
    EXPECT_TRUE(group.setIntIfMissing("n", 1));
    EXPECT_FALSE(group.setIntIfMissing("n", 2));
    EXPECT_EQ(group.getInt("n"), 1);
    // The name alone decides: a string is refused too, although the value held under n is a
    // number.
    EXPECT_FALSE(group.setStringIfMissing("n", "text"));
    EXPECT_TRUE(group.setWideStringIfMissing("w", u"wide"));
    EXPECT_STREQ(group.getString("w"), "wide");
    EXPECT_EQ(group.getInt("missing"), 0);
    EXPECT_EQ(group.getDouble("missing"), 0.0);
    EXPECT_TRUE(group.removeValue("n"));
    EXPECT_FALSE(group.removeValue("n"));
}

TEST(FDefaultPool, AGroupWithoutValuesIsNotWritten)
{
    FDefaultPool pool;
    pool.getDefaults("Kept", 0, true)->setInt("a", 1);
    FDefaults* emptied = pool.getDefaults("Emptied", 0, true);
    emptied->setInt("a", 1);
    // The group itself still stands, but without values, so of the two groups only one entry is
    // stored.
    emptied->removeValue("a");
    SharedRef<FAttributes> stored(new FAttributes);
    ASSERT_TRUE(pool.storeAttributes(stored));
    EXPECT_EQ(stored->countList("Entries"), 1);
}

TEST(FDefaultPool, AClosedPoolFindsAndMakesNothing)
{
    FDefaultPool pool;
    pool.setInt("g", "k", 5);
    // clear() does more than empty the pool: setInt made the group g by itself before, but now it
    // fails, and asking getDefaults to create one gives null as well.
    pool.clear();
    std::int32_t value = 0;
    EXPECT_FALSE(pool.setInt("g", "k", 6));
    EXPECT_FALSE(pool.getInt("g", "k", value));
    EXPECT_EQ(pool.getString("g", "k"), nullptr);
    EXPECT_EQ(pool.getDefaults("g", 0, true), nullptr);
}

TEST(FDefaultPool, ComponentsReachTheProgramsPoolByClassID)
{
    SharedRef<FUnknown> made(ClassFactory::instance()->createByClassID(IDefaults::iid2));
    ASSERT_NE(made.get(), nullptr);
    auto* defaults = static_cast<IDefaults*>(made.get());
    ASSERT_TRUE(defaults->setWideString("Component Group", "k", u"value"));
    EXPECT_STREQ(FDefaultPool::instance().getString("Component Group", "k"), "value");
    // The group lies in the pool of the whole process, so it is removed to keep later tests from
    // finding it.
    FDefaultPool::instance().remove("Component Group", 0);

    SharedRef<FUnknown> own(ClassFactory::instance()->createByClassID(IDefaultsFile::iid));
    ASSERT_NE(own.get(), nullptr);
    // Both sides are cast to IDefaults so that pointers to the same base are compared; different
    // bases of one object could differ in address without being different pools.
    EXPECT_NE(static_cast<IDefaults*>(static_cast<IDefaultsFile*>(own.get())),
              static_cast<IDefaults*>(&FDefaultPool::instance()));
}

// Keeps a number in the defaults file.
class Saver : public CmObject
{
public:
    DECLARE_CLASS_NAMES(Saver, CmObject)
    bool storeAttributes(FAttributes* attributes) override { return attributes->setInt64("count", count); }
    bool restoreAttributes(FAttributes* attributes) override { return attributes->getInt("count", count); }
    std::int32_t count = 0;
};

class Unstorable : public CmObject
{
public:
    bool storeAttributes(FAttributes*) override { return false; }
};

// Nothing sets this back, so a check for an exact count holds only while no earlier afterLoad() in
// the process ran with the hook added.
int hookCalls = 0;
void countHook()
{
    ++hookCalls;
}

// The environment member is built before SetUp() and destroyed after TearDown(), so the standard
// folders are set up and taken down while it exists.
class DefaultsFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(setUpStandardFolders(u"Quellflash")); }
    void TearDown() override { tearDownStandardFolders(); }

    static std::string defaultsFile() { return "home/.config/Velmorant/Quellflash/Defaults.xml"; }

    HomeEnvironment environment;
};

TEST_F(DefaultsFile, SavesOnlyAfterALoadAndReadsBack)
{
    FDefaultPool pool;
    pool.setInt("Window Manager", "width", 640);
    EXPECT_FALSE(pool.save(false)); // never loaded
    EXPECT_FALSE(environment.root.exists(defaultsFile()));

    auto* saver = new Saver;
    saver->count = 3;
    pool.addEntry(saver);
    EXPECT_FALSE(pool.load()); // no file yet
    // This call opens the pool for saving even though load() found no file. Without it a first run
    // could not write one.
    pool.afterLoad();
    ASSERT_TRUE(pool.save(true));
    EXPECT_TRUE(environment.root.exists(defaultsFile()));

    FDefaultPool read;
    auto* readSaver = new Saver;
    read.addEntry(readSaver);
    // Added after the first pool's afterLoad(), so that only the call on read counts and hookCalls
    // ends at 1.
    FDefaultPool::addLoadHook(countHook);
    ASSERT_TRUE(read.load());
    EXPECT_EQ(readSaver->count, 0); // restored only after the load
    read.afterLoad();
    EXPECT_EQ(readSaver->count, 3);
    EXPECT_EQ(hookCalls, 1);
    std::int32_t width = 0;
    EXPECT_TRUE(read.getInt("Window Manager", "width", width));
    EXPECT_EQ(width, 640);
    saver->release();
    readSaver->release();
}

TEST_F(DefaultsFile, AFailedSaveKeepsThePreviousFile)
{
    FDefaultPool pool;
    pool.afterLoad();
    pool.setInt("Group", "value", 1);
    ASSERT_TRUE(pool.save(false));
    const std::string before = environment.root.read(defaultsFile());

    pool.setInt("Group", "value", 2);
    // The changed value 2 and an object that refuses to be stored go into the same save, so an
    // equal file shows that nothing of the failed save reached it.
    pool.setObject("Group", "broken", new Unstorable, 0);
    EXPECT_FALSE(pool.save(false));
    EXPECT_EQ(environment.root.read(defaultsFile()), before);
}

} // namespace
