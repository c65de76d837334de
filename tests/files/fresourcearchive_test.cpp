/*
 * Packs folders into resource archives, opens them again and changes them, and feeds the reader
 * damaged or hostile bytes that it has to refuse. Good archives come from packSample(), which
 * packs a sample tree in a temporary folder, and openArchive() reads them back from disk. Bad ones
 * are put together byte by byte with RawArchive and opened from memory through MemoryArchive. An
 * archive made by packing must be closed before its file is examined or reopened. Changes to
 * entries go to a cache first and reach the archive file only through save().
 */
#include "base/progressreporter.h"
#include "base/sharedref.h"
#include "files/fencryptionkey.h"
#include "files/ffileiterator.h"
#include "files/fresourcearchive.h"
#include "files/fresourceentry.h"
#include "files/iresourcearchivelistener.h"
#include "files/useralert.h"
#include "tests/files/archivetesting.h"
#include "tests/files/filesystemtesting.h"
#include "tests/files/zlibengine.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Returns unsigned bytes, so values from 0x80 up compare as written in the tests and do not turn
// negative as char may.
std::vector<std::uint8_t> fileBytes(const TempFolder& folder, const std::string& name)
{
    const std::string text = folder.read(name);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// An archive read from bytes in memory.
struct MemoryArchive
{
    // Takes the bytes by value and moves them in, so a test can pass a temporary or keep its own
    // copy to damage again.
    explicit MemoryArchive(std::vector<std::uint8_t> data)
        : bytes(std::move(data)),
          stream(new FMemoryStream(bytes.data(), static_cast<std::int64_t>(bytes.size()))),
          archive(new FResourceArchive(stream.get()))
    {
    }
    // The order of these three members matters: the stream is built from the bytes and the archive
    // from the stream, and members are initialised in the order of their declaration.
    std::vector<std::uint8_t> bytes;
    SharedRef<FMemoryStream> stream;
    SharedRef<FResourceArchive> archive;
};

// Packs src/ of the folder into x.vqb and returns the archive, still open.
SharedRef<FResourceArchive> packSample(const TempFolder& folder, std::int32_t flags,
                                       const char* name = "x.vqb")
{
    // The checks rely on this tree: a/b.txt and c.txt with text, empty.txt without any, and the
    // empty folders e/f. The archive lies beside src and not in it, so it cannot be packed into
    // itself.
    writeSampleTree(folder);
    FNPath path = pathIn(folder, name);
    auto* archive = new FResourceArchive(&path);
    FNPath source = pathIn(folder, "src", FPath::kFolder);
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(archive->createFromFolder(&source, flags, nullptr));
    return SharedRef<FResourceArchive>(archive);
}

// Opens an existing file with a new archive object, so what a test reads through it comes from
// disk and not from the object that wrote it.
SharedRef<FResourceArchive> openArchive(const TempFolder& folder, const std::string& name)
{
    FNPath path = pathIn(folder, name);
    auto* archive = new FResourceArchive(&path);
    EXPECT_TRUE(archive->open()) << name;
    return SharedRef<FResourceArchive>(archive);
}

// The names below a folder node, depth-first, folders marked with "/".
void namesBelow(FFileArchiveNode* node, std::vector<std::string>& out, const std::string& prefix = {})
{
    // A folder is listed before its contents, and its name becomes the prefix for them: "a/" is
    // followed by "a/b.txt". The order within a folder is that of the tree.
    for (FFileArchiveNode* child = node->firstChild(); child; child = child->nextSibling())
    {
        String name;
        child->getName(name);
        const std::string full = prefix + name.text8();
        out.push_back(full + (child->isFolder() ? "/" : ""));
        if (child->isFolder())
            namesBelow(child, out, full + "/");
    }
}

std::vector<std::string> namesOf(FFileArchive& archive)
{
    std::vector<std::string> names;
    // An archive that is not open has no root; it gives an empty list here.
    if (archive.getRoot())
        namesBelow(archive.getRoot(), names);
    return names;
}

// At file scope because the alert hook is a plain function and cannot carry state. It keeps its
// contents between tests, so a test clears it before counting.
std::vector<std::string> alerts;
void recordAlert(const ConstString& text, AlertKind)
{
    alerts.push_back(String(text).text8());
}
} // namespace

TEST(FResourceArchive, WritesAFolderPlainlyAndReadsItBack)
{
    TempFolder folder;
    {
        SharedRef<FResourceArchive> written =
            packSample(folder, FResourceArchive::kIncludeSubfolders | FResourceArchive::kSkipEmptyFolders);
        // Usable as written: the tree is the new one.
        EXPECT_EQ(readAll(*written, u"\\a\\b.txt"), "bee contents");
        // Closing finishes the work on the file before its bytes are read below.
        written->close();
    }
    const std::vector<std::uint8_t> bytes = fileBytes(folder, "x.vqb");
    // 25 bytes of header and 16 of trailer make 41. Without more than that, the subtractions below
    // could run off the front of the vector.
    ASSERT_GT(bytes.size(), 41u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 25), "Velmorant Resource File\r\n");
    // Without an engine: version 1, a 16-byte trailer, records a, b.txt, "..", c.txt.
    EXPECT_EQ(std::string(bytes.end() - 4, bytes.end()), "VQBF");
    // The trailer is read from its end: the magic in the last four bytes, before it the trailer's
    // own size, then the record count, then the size of the directory.
    EXPECT_EQ(read32(bytes, bytes.size() - 8), 16);
    // Four records for two files and one folder, because the ".." that closes the folder has a
    // record of its own.
    EXPECT_EQ(read32(bytes, bytes.size() - 12), 4);
    const std::int32_t directorySize = read32(bytes, bytes.size() - 16);
    // The directory ends where the trailer begins, so its start is found by going back over both
    // sizes.
    const std::size_t directory = bytes.size() - 16 - static_cast<std::size_t>(directorySize);
    // "a": a folder with a UTF-8 name flag, 32-bit offset and size 0, its name.
    const std::vector<std::uint8_t> folderRecord = {0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a', 0};
    // Fourteen bytes: four each for flags, offset and size, then the letter and its terminating
    // zero.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(directory),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(directory) + 14),
              folderRecord);

    SharedRef<FResourceArchive> archive = openArchive(folder, "x.vqb");
    // The folder "e" is absent because only empty folders lie in it and kSkipEmptyFolders was set.
    EXPECT_EQ(namesOf(*archive), (std::vector<std::string>{"a/", "a/b.txt", "c.txt"}));
    EXPECT_EQ(readAll(*archive, u"\\a\\b.txt"), "bee contents");
    EXPECT_EQ(readAll(*archive, u"C.TXT"), "sea contents, longer than the other one"); // any case
    FPath c(ConstString(u"c.txt"), FPath::kFile);
    EXPECT_EQ(archive->getFileSize(&c), 39);
    EXPECT_EQ(readAll(*archive, u"\\empty.txt"), "<none>"); // empty files are not stored
    FPath a(ConstString(u"\\a"), FPath::kFolder);
    EXPECT_TRUE(archive->exists(&a));
    EXPECT_EQ(readAll(*archive, u"\\a"), "<none>"); // a folder is no stream

    // The caller owns the iterator, so it goes straight into a unique_ptr.
    std::unique_ptr<FFileIterator> listing(archive->newIterator(&a, 0));
    ASSERT_NE(listing, nullptr);
    // The item's text is read before next() is called again. The null from the second call marks
    // the end.
    FPath* item = listing->next();
    ASSERT_NE(item, nullptr);
    String text;
    item->getFullPath(text);
    EXPECT_STREQ(text.text8(), "\\a\\b.txt");
    EXPECT_EQ(listing->next(), nullptr);
}

TEST(FResourceArchive, FolderFlagsChooseWhatIsTaken)
{
    struct Case
    {
        std::int32_t flags;
        std::vector<std::string> names;
    };
    // Without flags only the files directly in src are taken. Subfolders bring "e/" and "e/f/"
    // along although no file is in them, until kSkipEmptyFolders drops both.
    const Case cases[] = {
        {0, {"c.txt"}},
        {FResourceArchive::kIncludeSubfolders, {"a/", "a/b.txt", "c.txt", "e/", "e/f/"}},
        {FResourceArchive::kIncludeSubfolders | FResourceArchive::kSkipEmptyFolders,
         {"a/", "a/b.txt", "c.txt"}},
    };
    for (const Case& c : cases)
    {
        TempFolder folder;
        // The returned reference is a temporary that ends with this statement, so the archive is
        // closed while it is still at hand.
        packSample(folder, c.flags)->close();
        SharedRef<FResourceArchive> archive = openArchive(folder, "x.vqb");
        std::vector<std::string> names = namesOf(*archive);
        // The order in which the host lists a folder is not fixed, so the names are sorted before
        // the comparison; the expected lists are written in sorted order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names) << c.flags;
    }
}

TEST(FResourceArchive, NamesOutsideAsciiTravelAsUtf8)
{
    TempFolder folder;
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "e" would be read as part of "\x9F".
    folder.write("src/Gr\xC3\xBC\xC3\x9F"
                 "e.txt",
                 "hello");
    folder.write("src/plain.txt", "x");
    FNPath path = pathIn(folder, "x.vqb");
    SharedRef<FResourceArchive> archive(new FResourceArchive(&path));
    FNPath source = pathIn(folder, "src", FPath::kFolder);
    ASSERT_TRUE(archive->createFromFolder(&source, 0, nullptr));
    archive->close();

    const std::string bytes = folder.read("x.vqb");
    // The 14 bytes are the three of the UTF-8 mark and eleven of the name, in which the two
    // letters outside ASCII take two bytes each.
    EXPECT_NE(bytes.find(std::string("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                                     "e.txt\0",
                                     14)),
              std::string::npos);
    // The length is given so that the terminating zero is part of the search. The next check shows
    // that a plain ASCII name gets no mark.
    EXPECT_NE(bytes.find(std::string("plain.txt\0", 10)), std::string::npos);
    EXPECT_EQ(bytes.find("\xEF\xBB\xBFplain"), std::string::npos);

    SharedRef<FResourceArchive> back = openArchive(folder, "x.vqb");
    EXPECT_EQ(readAll(*back, u"Gr\u00fc\u00dfe.txt"), "hello");
}

TEST(FResourceArchive, CompressedArchivesNeedTheirEngine)
{
    TempFolder folder;
    const std::string text(20000, 'z');
    {
        // The compression engine is available only while this object lives. Its block ends before
        // the second half of the test, which needs the engine to be gone.
        EngineRegistry registry;
        folder.write("src/big.txt", text);
        folder.write("src/tiny.txt", "q");
        FNPath path = pathIn(folder, "x.vqb");
        SharedRef<FResourceArchive> archive(new FResourceArchive(&path));
        FNPath source = pathIn(folder, "src", FPath::kFolder);
        ASSERT_TRUE(archive->createFromFolder(&source, FResourceArchive::kCompress, nullptr));
        archive->close();

        const std::vector<std::uint8_t> bytes = fileBytes(folder, "x.vqb");
        // 20000 equal characters pack into very little, so a file under 1000 bytes shows that the
        // content was compressed.
        EXPECT_LT(bytes.size(), 1000u);
        EXPECT_EQ(std::string(bytes.end() - 4, bytes.end()), "VQB3");
        // The trailer has grown from 16 to 48 bytes by the engine's class id, written as 32
        // characters.
        EXPECT_EQ(read32(bytes, bytes.size() - 8), 48);
        // 32 characters and the terminating zero, which the std::string built from it below needs.
        char id[33] = {};
        ZlibEngine::kClassID.toString(id);
        // The id takes the first 32 bytes of the trailer; the last 16 keep the layout of the short
        // trailer.
        EXPECT_EQ(std::string(bytes.end() - 48, bytes.end() - 16), std::string(id));

        SharedRef<FResourceArchive> back = openArchive(folder, "x.vqb");
        EXPECT_EQ(readAll(*back, u"big.txt"), text);
        EXPECT_EQ(readAll(*back, u"tiny.txt"), "q"); // did not shrink: stored plainly
        auto* big = static_cast<FResourceEntry*>(back->getRoot()->findChild(ConstString(u"big.txt")));
        auto* tiny = static_cast<FResourceEntry*>(back->getRoot()->findChild(ConstString(u"tiny.txt")));
        // The flag is kept per entry, so one archive can mix packed and plain contents and the
        // reader has to decide for each.
        EXPECT_TRUE(big->entryFlags & FResourceEntry::kCompressed);
        EXPECT_FALSE(tiny->entryFlags & FResourceEntry::kCompressed);
        FPath bigPath(ConstString(u"big.txt"), FPath::kFile);
        FStream* stream = back->openStream(&bigPath, FFileStream::kRead, nullptr);
        ASSERT_NE(stream, nullptr);
        // This is the size of the unpacked content, not the few bytes that the entry takes up in
        // the file.
        EXPECT_EQ(back->getStreamSize(stream), 20000);
        back->closeStream(stream);
    }

    // Without the engine the archive does not open, and says why once.
    alerts.clear();
    setAlertFunction(recordAlert);
    FNPath path = pathIn(folder, "x.vqb");
    SharedRef<FResourceArchive> missing(new FResourceArchive(&path));
    EXPECT_FALSE(missing->open());
    EXPECT_FALSE(missing->isOpen());
    EXPECT_EQ(alerts, std::vector<std::string>{"Resource File Error: Compression not supported!"});
    // A static switch that holds for every archive, so it is set back right after the silent
    // attempt.
    FResourceArchive::setShowArchiveErrors(false);
    EXPECT_FALSE(missing->open());
    FResourceArchive::setShowArchiveErrors(true);
    setAlertFunction(nullptr);
    // Two attempts to open failed, but only the first was allowed to report, so the count stays at
    // one.
    EXPECT_EQ(alerts.size(), 1u);
}

TEST(FResourceArchive, VersionTwoWithoutEngineOpensAndStreamArchivesCannotBeSaved)
{
    RawArchive raw(2);
    // addData() returns where the bytes will lie in the finished file, and the record has to name
    // that offset.
    const std::int64_t at = raw.addData("two");
    raw.add(rawFile("f", at, 3));
    MemoryArchive memory(raw.bytes(-1, "00000000000000000000000000000000"));
    ASSERT_TRUE(memory.archive->open());
    // An archive of this version can open with no engine at all, so a null engine is not by itself
    // a failure.
    EXPECT_EQ(memory.archive->getCompressionEngine(), nullptr);
    EXPECT_EQ(readAll(*memory.archive, u"f"), "two");
    // The archive was read from a stream and no target is given, so there is no file to write to.
    EXPECT_FALSE(memory.archive->save(0, nullptr, nullptr));
}

TEST(FResourceArchive, DamagedArchivesDoNotOpen)
{
    TempFolder folder;
    packSample(folder, FResourceArchive::kIncludeSubfolders)->close();
    const std::vector<std::uint8_t> good = fileBytes(folder, "x.vqb");
    const std::size_t size = good.size();
    // The undamaged bytes must open first. Otherwise the failures below could have some other
    // cause than the damage.
    ASSERT_TRUE(MemoryArchive(good).archive->open());

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    auto cut = [&](std::size_t length)
    { return std::vector<std::uint8_t>(good.begin(), good.begin() + length); };
    // Overwrites bytes in a copy without changing its length. The position plus the new bytes must
    // stay within the file, as the copy does not grow.
    auto patched = [&](std::size_t at, std::vector<std::uint8_t> with)
    {
        std::vector<std::uint8_t> bytes = good;
        std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    // The patches aim at the trailer fields, counted from the end: directory size at 16, record
    // count at 12, trailer size at 8, magic at 4. Numbers are little-endian, so FF FF FF 7F is
    // 2147483647 and four times FF is -1. The trailer size 48 belongs to archives with an engine
    // id, which this one lacks.
    const Case cases[] = {
        {"empty", {}},
        {"header only", cut(25)},
        {"cut in the data", cut(40)},
        {"cut before the magic's end", cut(size - 1)},
        {"trailer lost", cut(size - 16)},
        {"other header", patched(0, {'X'})},
        {"unknown magic", patched(size - 4, {'V', 'Q', 'B', '9'})},
        {"directory larger than the file", patched(size - 16, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"negative directory size", patched(size - 16, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"count beyond the directory", patched(size - 12, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"negative count", patched(size - 12, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"wrong trailer size", patched(size - 8, {48})},
    };
    for (const Case& c : cases)
    {
        MemoryArchive memory(c.bytes);
        EXPECT_FALSE(memory.archive->open()) << c.what;
        // A failed open must not leave a partly built tree behind for callers to walk.
        EXPECT_EQ(memory.archive->getRoot(), nullptr) << c.what;
    }

    // Entries whose bytes would lie outside the data.
    struct Range
    {
        // Offsets count from the start of the file, so the first byte after the 25-byte header is
        // at 25.
        std::int64_t offset;
        std::int64_t size;
        bool opens;
    };
    // The four data bytes lie at 25 to 28. Five bytes from 25 reach into the directory, and 24
    // starts in the header. 0x7FFFFFFF plus 4 would overflow 32 bits, so the end must not be
    // computed in that width. An empty entry has no bytes to misplace and opens even at offset 0.
    const Range ranges[] = {{25, 4, true},   {25, 5, false},         {24, 4, false}, {-1, 4, false},
                            {25, -1, false}, {0x7FFFFFFF, 4, false}, {0, 0, true}};
    for (const Range& range : ranges)
    {
        RawArchive raw(1);
        raw.addData("data");
        raw.add(rawFile("f", range.offset, range.size));
        MemoryArchive memory(raw.bytes());
        EXPECT_EQ(memory.archive->open(), range.opens) << range.offset << " " << range.size;
    }
    // The size is 2 to the power of 32, whose lower 32 bits are all zero. A reader that cut it
    // down would see an empty entry and let it pass.
    RawArchive wide(3);
    wide.addData("data");
    wide.add(rawFile("f", 25, 0x100000000LL));
    EXPECT_FALSE(MemoryArchive(wide.bytes()).archive->open());
}

TEST(FResourceArchive, HostileNamesAndDeepNestingAreRefused)
{
    // Each name would leave its folder, name a drive or a deeper level, be empty, or hold a
    // control character.
    const std::string hostile[] = {"..", ".", "a\\b", "a/b", "C:x", "", "\\abs", std::string("tab\t")};
    for (const std::string& name : hostile)
    {
        // Every name is tried as a folder (0x1) and as a file (0x2), as the refusal must not
        // depend on the kind of record.
        for (std::int32_t flags : {0x1, 0x2})
        {
            RawArchive raw(1);
            const std::int64_t at = raw.addData("x");
            if (flags == 0x1 && name == "..")
                continue; // a folder ".." closes a level: tested below
            // A file record points at the one data byte and a folder has no range, so the name is
            // the only thing to object to.
            raw.add(RawRecord{flags, flags == 0x2 ? at : 0, flags == 0x2 ? 1 : 0, 0, name});
            // The folder is closed again, so an unclosed level cannot be what makes the archive
            // fail.
            if (flags == 0x1)
                raw.add(rawFolder(".."));
            MemoryArchive memory(raw.bytes());
            EXPECT_FALSE(memory.archive->open()) << "'" << name << "' " << flags;
        }
    }

    // A ".." at the root closes nothing.
    RawArchive rootClose(1);
    rootClose.add(rawFolder(".."));
    EXPECT_FALSE(MemoryArchive(rootClose.bytes()).archive->open());

    // Nesting up to the limit opens; one level more does not.
    for (std::int32_t depth : {FFileArchiveNode::kMaxDepth, FFileArchiveNode::kMaxDepth + 1})
    {
        RawArchive raw(1);
        // Every opened level gets its own ".." below, so the two archives differ only in how deep
        // they go.
        for (std::int32_t i = 0; i < depth; ++i)
            raw.add(rawFolder("d"));
        for (std::int32_t i = 0; i < depth; ++i)
            raw.add(rawFolder(".."));
        EXPECT_EQ(MemoryArchive(raw.bytes()).archive->open(), depth == FFileArchiveNode::kMaxDepth) << depth;
    }

    // Neither making entries nor caching them leads out of their folders.
    RawArchive sound(1);
    // A sound archive with one file, so the refusals below are due to the paths asked for and not
    // to the directory.
    const std::int64_t at = sound.addData("x");
    sound.add(rawFile("f", at, 1));
    MemoryArchive memory(sound.bytes());
    ASSERT_TRUE(memory.archive->open());
    // One path climbs at once, one goes down first and then climbs further than it went, and one
    // names a drive.
    for (const char16_t* path : {u"..\\escape.txt", u"a\\..\\..\\escape.txt", u"C:x"})
    {
        FPath outside(ConstString(path), FPath::kFile);
        EXPECT_EQ(memory.archive->makeNodePath(&outside), nullptr);
        EXPECT_EQ(memory.archive->openFile(&outside, FFileStream::kWrite, nullptr), nullptr);
        EXPECT_EQ(memory.archive->getCacheFile(&outside, nullptr), nullptr);
    }
    // The tree is unchanged: the refused "a\..\..\escape.txt" has not even left its first folder
    // "a" behind.
    EXPECT_EQ(namesOf(*memory.archive), std::vector<std::string>{"f"});
    FPath f(ConstString(u"f"), FPath::kFile);
    // The new name has to be a single level too, or renaming could move an entry out of its
    // folder.
    EXPECT_FALSE(memory.archive->rename(&f, ConstString(u"..\\g")));
}

// Archive paths find names ignoring case: two entries of one folder whose
// names differ only so would leave the second out of reach. The reader
// refuses such a directory; the writer leaves the second out of an archive
// made from a host folder that tells them apart.
TEST(FResourceArchive, OneFolderHoldsNoTwoNamesThatDifferOnlyInCase)
{
    struct Case
    {
        const char* first;
        const char* second;
        bool folders;
        bool opens;
    };
    // The third row is the counterpart: two folders with different names open, although each holds
    // a file "f". Names need to differ only within one folder.
    const Case cases[] = {
        {"a.txt", "A.TXT", false, false},
        {"d", "D", true, false},
        {"d", "e", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        RawArchive raw(1);
        const std::int64_t at = raw.addData("x");
        for (const char* name : {c.first, c.second})
        {
            if (c.folders)
            {
                // The folder is closed before the next name is added, which makes the two folders
                // siblings and not nested.
                raw.add(rawFolder(name));
                raw.add(rawFile("f", at, 1));
                raw.add(rawFolder(".."));
            }
            else
                raw.add(rawFile(name, at, 1));
        }
        EXPECT_EQ(MemoryArchive(raw.bytes()).archive->open(), c.opens);
    }

    // Needs a host file system that tells case apart; otherwise the second write would replace the
    // first file.
    TempFolder folder;
    folder.write("src/Same.txt", "one");
    folder.write("src/same.txt", "two");
    folder.write("src/other.txt", "three");
    FNPath path = pathIn(folder, "x.vqb");
    SharedRef<FResourceArchive> archive(new FResourceArchive(&path));
    FNPath source = pathIn(folder, "src", FPath::kFolder);
    // False reports the file left out, but the archive is written all the same and opens below.
    EXPECT_FALSE(archive->createFromFolder(&source, 0, nullptr)) << "a file was left out";
    archive->close();
    SharedRef<FResourceArchive> reread = openArchive(folder, "x.vqb");
    // Only the number is checked. Which of the two spellings stays depends on the order in which
    // the host lists them.
    EXPECT_EQ(namesOf(*reread).size(), 2u);
}

TEST(FResourceArchive, ExtractsEverythingIntoTheTargetFolder)
{
    TempFolder folder;
    packSample(folder, FResourceArchive::kIncludeSubfolders)->close();
    SharedRef<FResourceArchive> archive = openArchive(folder, "x.vqb");
    FNPath target = pathIn(folder, "out", FPath::kFolder);
    ProgressReporter progress;
    EXPECT_TRUE(archive->extractAll(&target, &progress));
    EXPECT_EQ(folder.read("out/a/b.txt"), "bee contents");
    EXPECT_EQ(folder.read("out/c.txt"), "sea contents, longer than the other one");
    // Folders without files are created as well, as the archive was packed without
    // kSkipEmptyFolders.
    EXPECT_TRUE(folder.exists("out/e/f"));
    // Extracting again does not overwrite.
    EXPECT_FALSE(archive->extractAll(&target, nullptr));
}

namespace
{
// Records what the archive reports and answers its questions: accept() turns away c.txt when
// packing, and entryFailed() tells a rewrite through its out parameter whether to stop.
class Listener : public IResourceArchiveListener
{
public:
    bool accept(FPath* path) override { return !path->name().equals16(u"c.txt"); }
    void entryAdded(FResourceArchive*, FFileArchiveNode* node) override
    {
        String name;
        node->getName(name);
        added.push_back(name.text8());
    }
    void entryFailed(FResourceArchive*, FFileArchiveNode*, bool* abort) override
    {
        // Counted before the answer is given, so a test can tell a single stop from repeated
        // failures.
        ++failures;
        *abort = abortOnFailure;
    }
    std::vector<std::string> added;
    std::int32_t failures = 0;
    // Tests change this between saves to choose between giving up the rewrite and leaving the
    // entry out.
    bool abortOnFailure = true;
};
} // namespace

TEST(FResourceArchive, ListenerChoosesFilesAndSeesEntriesAdded)
{
    TempFolder folder;
    writeSampleTree(folder);
    FNPath path = pathIn(folder, "x.vqb");
    SharedRef<FResourceArchive> archive(new FResourceArchive(&path));
    Listener listener;
    // Must come before the packing, which asks accept() for the files and reports the entries as
    // it goes.
    archive->setListener(&listener);
    FNPath source = pathIn(folder, "src", FPath::kFolder);
    ASSERT_TRUE(archive->createFromFolder(&source, FResourceArchive::kIncludeSubfolders, nullptr));
    std::sort(listener.added.begin(), listener.added.end());
    // The empty file is reported as added although reading it back yields nothing, and the folders
    // are not reported at all.
    EXPECT_EQ(listener.added, (std::vector<std::string>{"b.txt", "empty.txt"}));
    EXPECT_EQ(readAll(*archive, u"c.txt"), "<none>");
}

TEST(FResourceArchive, RewritesWithChangedEntries)
{
    TempFolder folder;
    packSample(folder, FResourceArchive::kIncludeSubfolders)->close();
    SharedRef<FResourceArchive> archive = openArchive(folder, "x.vqb");

    // A changed entry: copied to the cache, changed there, read from there.
    FPath c(ConstString(u"c.txt"), FPath::kFile);
    // Asking for reading and writing makes the entry's content available for change: the write
    // below replaces three bytes and the rest stays.
    FStream* changed = archive->openStream(&c, FFileStream::kRead | FFileStream::kWrite, nullptr);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->writeRaw("SEA", 3), 3);
    // The stream is closed before the entry is read again, so the change is complete in the cache.
    archive->closeStream(changed);
    EXPECT_EQ(readAll(*archive, u"c.txt"), "SEA contents, longer than the other one");
    // A new entry and a removed one.
    FPath added(ConstString(u"n\\new.txt"), FPath::kFile);
    // openFile() creates a path that the tree does not have, including the folder "n" on the way.
    FStream* created = archive->openFile(&added, FFileStream::kWrite, nullptr);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->writeRaw("fresh", 5), 5);
    archive->closeStream(created);
    FPath b(ConstString(u"a\\b.txt"), FPath::kFile);
    // Removal takes effect at once for exists() and for reading, while the file itself changes
    // only with the next save().
    EXPECT_TRUE(archive->removeFile(&b));
    EXPECT_FALSE(archive->exists(&b));
    EXPECT_EQ(readAll(*archive, u"a\\b.txt"), "<none>");
    EXPECT_NE(archive->findNode(&b), nullptr); // still in the tree, marked

    ProgressReporter progress;
    // With no target the archive rewrites its own file, taking changed entries from the cache and
    // the rest from the old file.
    ASSERT_TRUE(archive->save(0, nullptr, &progress));
    // Two files are left, c.txt and n/new.txt. Folders and the removed entry do not count as
    // steps.
    EXPECT_EQ(progress.getPosition(), 2);
    // The name with "~" is that of the temporary file used during a rewrite; it must not stay
    // behind after success, nor after the failure tested below.
    EXPECT_FALSE(folder.exists("x.vqb~"));
    EXPECT_TRUE(archive->isOpen());

    SharedRef<FResourceArchive> again = openArchive(folder, "x.vqb");
    // The removed file is gone, but its folder "a/" stays although it is now empty.
    EXPECT_EQ(namesOf(*again), (std::vector<std::string>{"a/", "c.txt", "e/", "e/f/", "n/", "n/new.txt"}));
    EXPECT_EQ(readAll(*again, u"c.txt"), "SEA contents, longer than the other one");
    EXPECT_EQ(readAll(*again, u"n\\new.txt"), "fresh");
}

TEST(FResourceArchive, AFailedRewriteKeepsTheOldFile)
{
    TempFolder folder;
    packSample(folder, FResourceArchive::kIncludeSubfolders)->close();
    const std::string before = folder.read("x.vqb");
    SharedRef<FResourceArchive> archive = openArchive(folder, "x.vqb");
    // An entry whose content has gone.
    FPath c(ConstString(u"c.txt"), FPath::kFile);
    FNPath gone = pathIn(folder, "gone.txt");
    // Points the entry at a file that does not exist. The call itself succeeds; the loss shows
    // only when save() wants the content.
    ASSERT_TRUE(archive->setCachedFile(&c, &gone));
    Listener listener;
    archive->setListener(&listener);

    EXPECT_FALSE(archive->save(0, nullptr, nullptr));
    // One failure, since the listener asked to stop at the first.
    EXPECT_EQ(listener.failures, 1);
    EXPECT_EQ(folder.read("x.vqb"), before);
    EXPECT_FALSE(folder.exists("x.vqb~"));
    // The archive is open again on the old file and has dropped the cached file. The missing file
    // therefore has to be set once more for the second attempt.
    EXPECT_EQ(readAll(*archive, u"c.txt"), "sea contents, longer than the other one"); // open again

    // A listener may let the rewrite leave the entry out.
    ASSERT_TRUE(archive->setCachedFile(&c, &gone));
    listener.abortOnFailure = false;
    // The entry is left out by agreement, so the rewrite counts as a success.
    EXPECT_TRUE(archive->save(0, nullptr, nullptr));
    EXPECT_EQ(namesOf(*archive), (std::vector<std::string>{"a/", "a/b.txt", "e/", "e/f/"}));
}

TEST(FResourceArchive, RewritesCompressedWithTheKeyCarriedOver)
{
    TempFolder folder;
    EngineRegistry registry;
    // Has to be set before packing, because it decides how the entries are stored.
    registry.engineFlags = FCompressionEngine::kAlwaysCompress;
    packSample(folder, FResourceArchive::kIncludeSubfolders | FResourceArchive::kCompress)->close();
    SharedRef<FResourceArchive> archive = openArchive(folder, "x.vqb");
    auto* engine = static_cast<ZlibEngine*>(archive->getCompressionEngine());
    // The pointer is used right below, so the test has to stop here if the archive has no engine.
    ASSERT_NE(engine, nullptr);
    engine->key.setBytes("key!", 4);
    FPath b(ConstString(u"a\\b.txt"), FPath::kFile);
    FStream* changed = archive->openStream(&b, FFileStream::kRead | FFileStream::kWrite, nullptr);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->writeRaw("BEE", 3), 3);
    archive->closeStream(changed);

    FNPath target = pathIn(folder, "copy.vqb");
    // Saving to another file takes the cached change along: the copy holds "BEE" and the unchanged
    // entries as well.
    ASSERT_TRUE(archive->save(0, &target, nullptr));
    SharedRef<FResourceArchive> copy = openArchive(folder, "copy.vqb");
    EXPECT_EQ(readAll(*copy, u"a\\b.txt"), "BEE contents");
    EXPECT_EQ(readAll(*copy, u"c.txt"), "sea contents, longer than the other one");
    auto* entry = static_cast<FResourceEntry*>(copy->getRoot()->findChild(ConstString(u"c.txt")));
    EXPECT_TRUE(entry->entryFlags & FResourceEntry::kCompressed); // always, whatever the probe says
    // The original is untouched by a save elsewhere.
    EXPECT_EQ(readAll(*archive, u"a\\b.txt"), "bee contents");
}

TEST(FResourceArchive, ReplacesOneEntry)
{
    TempFolder folder;
    packSample(folder, FResourceArchive::kIncludeSubfolders)->close();
    folder.write("new.txt", "replaced");
    FNPath archivePath = pathIn(folder, "x.vqb");
    FPath entry(ConstString(u"a\\b.txt"), FPath::kFile);
    FNPath content = pathIn(folder, "new.txt");
    // A static call that opens and rewrites the archive by itself, so the archive made by
    // packSample() is closed before.
    ASSERT_TRUE(FResourceArchive::replaceEntry(&archivePath, &entry, &content));
    SharedRef<FResourceArchive> archive = openArchive(folder, "x.vqb");
    EXPECT_EQ(readAll(*archive, u"a\\b.txt"), "replaced");
    EXPECT_EQ(readAll(*archive, u"c.txt"), "sea contents, longer than the other one");
    FPath missing(ConstString(u"a\\none.txt"), FPath::kFile);
    // An entry that is not there is not added; the call only replaces.
    EXPECT_FALSE(FResourceArchive::replaceEntry(&archivePath, &missing, &content));
    EXPECT_EQ(folder.read("new.txt"), "replaced"); // the content file stays the user's
}

TEST(FResourceArchive, SeparateEntryStreamsCountThemselves)
{
    TempFolder folder;
    packSample(folder, FResourceArchive::kIncludeSubfolders)->close();
    SharedRef<FResourceArchive> archive = openArchive(folder, "x.vqb");
    // Set before the streams are opened, so that both are made as separate ones.
    archive->setArchiveFlags(FFileArchive::kSeparateStreams);
    FPath b(ConstString(u"a\\b.txt"), FPath::kFile);
    FPath c(ConstString(u"c.txt"), FPath::kFile);
    FStream* first = archive->openStream(&b, FFileStream::kRead, nullptr);
    FStream* second = archive->openStream(&c, FFileStream::kRead, nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(archive->getOpenEntryStreams(), 2);
    char one[3] = {};
    char two[3] = {};
    // Both streams are open while they are read in turn, and each still delivers the beginning of
    // its own entry.
    EXPECT_EQ(first->readRaw(one, 3), 3);
    EXPECT_EQ(second->readRaw(two, 3), 3);
    EXPECT_EQ(std::string(one, 3), "bee");
    EXPECT_EQ(std::string(two, 3), "sea");
    archive->closeStream(first);
    archive->closeStream(second);
    // The count falls as the streams are closed through the archive and must end at zero.
    EXPECT_EQ(archive->getOpenEntryStreams(), 0);

    // A shared entry stream outlives its archive safely.
    FNPath path = pathIn(folder, "x.vqb");
    // Held by a bare pointer, because the test gives up the last reference itself while a stream
    // is still open.
    auto* dropped = new FResourceArchive(&path);
    ASSERT_TRUE(dropped->open());
    FStream* kept = dropped->openStream(&b, FFileStream::kRead, nullptr);
    ASSERT_NE(kept, nullptr);
    dropped->release();
    char three[3] = {};
    EXPECT_EQ(kept->readRaw(three, 3), 3);
    // There is no archive left to call closeStream() on, so the stream's own reference is released
    // directly.
    kept->release();
}

TEST(FResourceArchive, APersistentCacheOutlivesTheArchiveObject)
{
    TempFolder folder;
    packSample(folder, FResourceArchive::kIncludeSubfolders)->close();
    FNPath path = pathIn(folder, "x.vqb");
    FPath c(ConstString(u"c.txt"), FPath::kFile);
    FPath added(ConstString(u"n\\new.txt"), FPath::kFile);
    // Declared outside the block, since the folder is needed after the first archive object has
    // gone.
    FNPath cacheFolder(FPath::kFolder);
    {
        SharedRef<FResourceArchive> first(new FResourceArchive(&path));
        // Set before opening, as is done for the second archive, so both work with the persistent
        // cache from the start.
        first->setArchiveFlags(FFileArchive::kPersistentCache);
        ASSERT_TRUE(first->open());
        FStream* changed = first->openStream(&c, FFileStream::kRead | FFileStream::kWrite, nullptr);
        ASSERT_NE(changed, nullptr);
        EXPECT_EQ(changed->writeRaw("SEA", 3), 3);
        first->closeStream(changed);
        FStream* created = first->openFile(&added, FFileStream::kWrite, nullptr);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->writeRaw("fresh", 5), 5);
        first->closeStream(created);
        // Copies the path itself and not the pointer, which belongs to the archive that ends with
        // this block.
        cacheFolder = *first->getCacheFolder();
    }
    ASSERT_TRUE(FNFileSystem::instance()->folderExists(&cacheFolder));

    SharedRef<FResourceArchive> second(new FResourceArchive(&path));
    second->setArchiveFlags(FFileArchive::kPersistentCache);
    ASSERT_TRUE(second->open());
    // A path the tree lacks is found in the cache.
    EXPECT_EQ(readAll(*second, u"n\\new.txt"), "fresh");
    // For an entry that the tree has, the archive's own content wins until rebuildFromCache() puts
    // the cached version in its place.
    EXPECT_EQ(readAll(*second, u"c.txt"), "sea contents, longer than the other one");
    ASSERT_TRUE(second->rebuildFromCache(false));
    EXPECT_EQ(readAll(*second, u"c.txt"), "SEA contents, longer than the other one");
    // A persistent cache is not cleared away with its archive, so the test removes it with
    // everything in it.
    EXPECT_TRUE(FNFileSystem::instance()->removeFolder(&cacheFolder, true));
}
