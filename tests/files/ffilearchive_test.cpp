// What an archive offers beyond its file system: the tree model over its
// nodes and the listing of its tree on a console, each through the seam the
// libraries above fill.

#include "base/sharedref.h"
#include "files/consoleaccess.h"
#include "files/ffilearchive.h"
#include "files/ffilearchivenode.h"
#include "files/fresourcearchive.h"
#include "files/treemodelmaker.h"
#include "tests/files/archivetesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An archive read from bytes in memory:
//   docs/a.txt (5 bytes at 25), docs/deeper/ (empty), b.bin (2 bytes at 30)
struct SmallArchive
{
    SmallArchive()
    {
        // Entries are added in tree order: a folder stays open for the entries after it until a
        // ".." entry closes it. addData() returns where the bytes landed, here 25 for "alpha" and
        // 25 + 5 = 30 for "bb".
        RawArchive raw(1);
        const std::int64_t a = raw.addData("alpha");
        const std::int64_t b = raw.addData("bb");
        raw.add(rawFolder("docs"));
        raw.add(rawFile("a.txt", a, 5));
        raw.add(rawFolder("deeper"));
        // The first ".." closes deeper and the second closes docs, so b.bin lands directly under
        // the root.
        raw.add(rawFolder(".."));
        raw.add(rawFolder(".."));
        raw.add(rawFile("b.bin", b, 2));
        bytes = raw.bytes();
        // The stream is built over the buffer of the bytes member, which must neither grow nor go
        // while the stream is in use. Members are destroyed only after the destructor body has
        // released both objects.
        stream = new FMemoryStream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        archive = new FResourceArchive(stream);
    }
    ~SmallArchive()
    {
        // The archive is released first, while the stream it was built on is still held here.
        archive->release();
        stream->release();
    }

    std::vector<std::uint8_t> bytes;
    FMemoryStream* stream;
    FResourceArchive* archive;
};

// A tree that tells when it goes.
class ProbeTree : public CmObject
{
public:
    // The flag is written from the destructor, so whatever it points to must outlive the last
    // reference to the tree.
    explicit ProbeTree(bool* gone) : gone(gone) {}
    ~ProbeTree() override { *gone = true; }
    bool* gone;
};

class RecordingMaker : public TreeModelMaker
{
public:
    CmObject* makeTree(const ConstString& title, CmObject* rootObject, std::uint32_t flags) override
    {
        ++made;
        titleWasEmpty = title.isEmpty();
        root = rootObject;
        treeFlags = flags;
        // Each new tree starts with the flag down, so a true value afterwards can only come from
        // the tree made last.
        gone = false;
        return new ProbeTree(&gone);
    }
    int made = 0;
    bool titleWasEmpty = false;
    // Kept for comparing addresses only. No reference is taken, so it means nothing once the
    // archive has dropped its root.
    CmObject* root = nullptr;
    std::uint32_t treeFlags = 0;
    bool gone = false;
};

class RecordingConsole : public ConsoleAccess
{
public:
    std::int32_t write(FConsole* console, const ConstString& text) override
    {
        consoles.push_back(console);
        // The 8-bit form is taken from a local copy, which leaves the caller's const text alone.
        String copy(text);
        written += copy.text8();
        return text.length();
    }
    std::vector<FConsole*> consoles;
    std::string written;
};

// Installs a seam for the test's duration and puts back what was there.
template <class Seam> class Installed
{
public:
    // The old seam is read in the initialiser, before the body replaces it; the other way round
    // the destructor would only put the test's own seam back.
    explicit Installed(Seam* seam) : previous(Seam::getInstance()) { Seam::install(seam); }
    ~Installed() { Seam::install(previous); }
    // A copy would restore the previous seam a second time, possibly over one installed since.
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    Seam* previous;
};

// Any console: the archive only hands it on.
FConsole* someConsole()
{
    // Static, so that each call yields the same address and the dump test can compare pointers. It
    // is not a real console and must not be used as one.
    static int console;
    return reinterpret_cast<FConsole*>(&console);
}
} // namespace

TEST(FFileArchive, WithoutATreeModelThereIsNoTree)
{
    Installed<TreeModelMaker> none(nullptr);
    SmallArchive small;
    ASSERT_TRUE(small.archive->open());
    EXPECT_EQ(small.archive->getTree(), nullptr);
}

TEST(FFileArchive, TheTreeIsMadeOnceOverTheRootAndGoesWithIt)
{
    // Declared before the archive and therefore destroyed after it: the second tree is still alive
    // at the end of the test and writes into maker.gone as it goes.
    RecordingMaker maker;
    Installed<TreeModelMaker> installed(&maker);
    SmallArchive small;
    EXPECT_EQ(small.archive->getTree(), nullptr); // no root before opening
    EXPECT_EQ(maker.made, 0);

    ASSERT_TRUE(small.archive->open());
    CmObject* tree = small.archive->getTree();
    ASSERT_NE(tree, nullptr);
    // The second call hands back the same object and the count stays at 1, so the tree is kept
    // between calls.
    EXPECT_EQ(small.archive->getTree(), tree);
    EXPECT_EQ(maker.made, 1);
    EXPECT_EQ(maker.root, static_cast<CmObject*>(small.archive->getRoot()));
    EXPECT_TRUE(maker.titleWasEmpty);
    EXPECT_EQ(maker.treeFlags, 0x4u);

    EXPECT_TRUE(small.archive->close());
    // The flag is up right after close(), so the archive held the last reference. Opening again
    // needs a new tree, which brings the count to 2.
    EXPECT_TRUE(maker.gone);
    EXPECT_EQ(small.archive->getTree(), nullptr);
    ASSERT_TRUE(small.archive->open());
    EXPECT_NE(small.archive->getTree(), nullptr);
    EXPECT_EQ(maker.made, 2);
}

TEST(FFileArchive, DumpListsFoldersAndFilesIndentedByTabs)
{
    RecordingConsole console;
    Installed<ConsoleAccess> installed(&console);
    SmallArchive small;
    EXPECT_FALSE(small.archive->dump(someConsole())); // no root yet
    ASSERT_TRUE(small.archive->open());
    ASSERT_TRUE(small.archive->dump(someConsole()));
    // One tab stands for each level below the root. The empty folder still gets its line, and the
    // offsets are those addData() returned.
    EXPECT_EQ(console.written, "<root>\n"
                               "\t<docs>\n"
                               "\t\t\"a.txt\" size = 5 Bytes, offset = 25\n"
                               "\t\t<deeper>\n"
                               "\t\"b.bin\" size = 2 Bytes, offset = 30\n");
    for (FConsole* used : console.consoles)
        EXPECT_EQ(used, someConsole());
}

TEST(FFileArchive, DumpNeedsSomethingThatWritesToConsoles)
{
    Installed<ConsoleAccess> none(nullptr);
    SmallArchive small;
    ASSERT_TRUE(small.archive->open());
    EXPECT_FALSE(small.archive->dump(someConsole()));
}
