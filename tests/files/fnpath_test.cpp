/*
 * Checks how Windows-style paths are parsed, changed, compared, stored and kept inside given
 * folders. A path is held as a directory text and a name, so many checks look at these two halves
 * and others at the joined full text. The table tests run one body over many rows, and each row
 * states the input beside the expected outcome. Where the outcome depends on what is on disk, a
 * temporary folder or home environment supplies real files, and its windows() gives the text that
 * a path is built from or compared with.
 */
#include "base/classfactory.h"
#include "files/fattributes.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/standardfolders.h"
#include "tests/files/streamtesting.h"
#include "tests/platform/tempfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Returns a std::u16string of its own, so the result outlives the local String and EXPECT_EQ
// compares characters, not pointers.
std::u16string full(const FPath& path)
{
    String text;
    path.getFullPath(text);
    return text.text16();
}

std::u16string text(const String& string)
{
    // Converts a temporary copy, which lives until the returned std::u16string has been filled;
    // the argument stays as it was.
    return String(string).text16();
}
} // namespace

TEST(FNPath, NativeTextsSplitIntoDirectoryAndName)
{
    struct Case
    {
        // The native text goes in; the two texts after it are the halves expected out. A directory
        // keeps its closing backslash, except for a bare root such as "C:".
        const char16_t* native;
        const char16_t* directory;
        const char16_t* name;
        bool folder;
    };
    // A root has no name and turns into a folder. A leading "./" is dropped, slashes become
    // backslashes, and a closing separator is dropped without making the path a folder:
    // "C:/Music/Take/" gives the name "Take", still a file.
    const Case cases[] = {
        {u"C:\\Music\\Song.wav", u"C:\\Music\\", u"Song.wav", false},
        {u"C:\\", u"C:", u"", true},
        {u"./a/b", u"a\\", u"b", false},
        {u"C:/Music/Take/", u"C:\\Music\\", u"Take", false},
        {u"\\top", u"\\", u"top", false},
        {u"plain", u"", u"plain", false},
        // A host path names the same place on drive C:.
        {u"/home/ann/x.chf", u"C:\\home\\ann\\", u"x.chf", false},
        {u"\\\\server\\share", u"\\\\server\\share", u"", true},
    };
    for (const Case& c : cases)
    {
        // Every row asks for kFile, so a row that expects a folder shows that the parsed text
        // overrides the requested type.
        FNPath path(ConstString(c.native), FPath::kFile);
        EXPECT_EQ(text(path.directory()), c.directory) << String(c.native).text8();
        EXPECT_EQ(text(path.name()), c.name) << String(c.native).text8();
        EXPECT_EQ(path.isFolder(), c.folder) << String(c.native).text8();
    }
}

TEST(FNPath, AscendsToTheDriveRootAndStops)
{
    FNPath path(u"C:\\Music\\Song.wav", FPath::kFile);
    // Going up turns the last directory level into the name: "C:\Music\" with "Song.wav" becomes
    // "C:\" with "Music", and the path becomes a folder. The next step leaves "C:" with no name,
    // and from there ascend() returns false.
    ASSERT_TRUE(path.ascend());
    EXPECT_EQ(text(path.directory()), u"C:\\");
    EXPECT_EQ(text(path.name()), u"Music");
    EXPECT_TRUE(path.isFolder());
    ASSERT_TRUE(path.ascend());
    EXPECT_EQ(text(path.directory()), u"C:");
    EXPECT_EQ(text(path.name()), u"");
    EXPECT_FALSE(path.ascend());

    // The refused ascend() left the path at "C:", so descending starts from the drive and has to
    // supply the separator after it.
    path.descend(u"tmp", FPath::kFolder);
    path.descend(u"a.txt", FPath::kFile);
    EXPECT_EQ(full(path), u"C:\\tmp\\a.txt");
}

TEST(FNPath, RootAndAbsoluteRules)
{
    struct Case
    {
        const char16_t* text;
        bool root;
    };
    // The empty text counts as a root, and a drive or share is one with or without its closing
    // backslash. One more level, as in "C:\a", ends that.
    for (const Case& c :
         {Case{u"", true}, Case{u"\\", true}, Case{u"C:", true}, Case{u"C:\\", true}, Case{u"C:\\a", false},
          Case{u"\\\\srv\\share", true}, Case{u"\\\\srv\\share\\", true}, Case{u"\\\\srv\\share\\a", false},
          Case{u"ab", false}})
        EXPECT_EQ(FNFileSystem::isRootText(ConstString(c.text)), c.root) << String(c.text).text8();

    struct AbsoluteCase
    {
        const char16_t* native;
        bool absolute;
    };
    // Only a drive or a share makes these texts absolute; a leading ".." is as relative as a bare
    // name.
    for (const AbsoluteCase& c :
         {AbsoluteCase{u"C:\\a\\b", true}, AbsoluteCase{u"\\\\srv\\share\\a", true},
          AbsoluteCase{u"a\\b", false}, AbsoluteCase{u"..\\a\\b", false}, AbsoluteCase{u"b", false}})
        EXPECT_EQ(FNPath(ConstString(c.native), FPath::kFile).isAbsolute(), c.absolute)
            << String(c.native).text8();
}

TEST(FNPath, ExtensionsByTheExtensionRules)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* extension; // null: none
        const char16_t* base;
    };
    // Only the text after the last dot can be the extension, so "a.b.wav" has the base "a.b".
    // "Song Title" after a dot is not accepted as one, nor is the text after a leading dot; in
    // both cases the base is the whole name.
    for (const Case& c :
         {Case{u"Take 2.final", u"final", u"Take 2"}, Case{u"My.Song Title", nullptr, u"My.Song Title"},
          Case{u".profile", nullptr, u".profile"}, Case{u"a.b.wav", u"wav", u"a.b"}})
    {
        FNPath path(ConstString(c.name), FPath::kFile);
        String extension;
        EXPECT_EQ(path.getExtension(extension), c.extension != nullptr) << String(c.name).text8();
        // Comparing a std::u16string with a null character pointer is undefined, so rows without
        // an extension stop at the return value.
        if (c.extension)
        {
            EXPECT_EQ(text(extension), c.extension);
        }
        String base;
        path.getBaseName(base, false);
        EXPECT_EQ(text(base), c.base);
    }

    // With a set file type only its own extensions count.
    FNPath typed(u"Song.txt", FPath::kFile);
    // Once the type is set, ".txt" is no longer an extension of this path, although the same name
    // without a type would have one.
    typed.setFileType(FFileType(u"Wave", u"WAVE", u"wav"));
    String extension;
    EXPECT_FALSE(typed.getExtension(extension));
}

TEST(FNPath, AddExtensionReplacesAppendsOrLeavesAlone)
{
    struct Case
    {
        const char16_t* name;
        bool replace;
        const char16_t* result;
    };
    // With replace set, ".txt" gives way to ".wav"; without it, ".wav" is put behind, giving
    // "Song.txt.wav". A name that already ends in the type's extension stays as it is in either
    // mode, in any letter case, and a name with no extension gets one even when replacing.
    for (const Case& c : {Case{u"Song.txt", true, u"Song.wav"}, Case{u"Song.txt", false, u"Song.txt.wav"},
                          Case{u"Song.wav", true, u"Song.wav"}, Case{u"Song.WAV", false, u"Song.WAV"},
                          Case{u"Song", true, u"Song.wav"}})
    {
        FNPath path(ConstString(c.name), FPath::kFile);
        path.setFileType(FFileType(u"Wave", u"WAVE", u"wav"));
        path.addExtension(c.replace);
        EXPECT_EQ(text(path.name()), c.result) << String(c.name).text8();
    }

    // A name is cut to leave room for the extension within the longest path.
    FNPath longName(ConstString(std::u16string(FNPath::kNativeSize + 40, u'x').c_str()), FPath::kFile);
    longName.setFileType(FFileType(u"Wave", u"WAVE", u"wav"));
    longName.addExtension(true);
    // The name starts 40 characters over the limit and ends exactly on it. With the four
    // characters of ".wav" at the end, kNativeSize - 4 of the x's remain.
    EXPECT_EQ(longName.name().length(), FNPath::kNativeSize);
}

TEST(FNPath, NativePathsCompareWithoutCasePlainPathsWithIt)
{
    FNPath a(u"C:\\Music\\Song.wav", FPath::kFile);
    FNPath b(u"c:\\MUSIC\\song.WAV", FPath::kFile);
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_EQ(a.compare(&b), 0);

    // The two plain paths share their directory and differ only in the first letter of the name,
    // so case alone decides the result.
    FPath plainA(u"Song.wav", u"\\Music", FPath::kFile);
    FPath plainB(u"song.wav", u"\\Music", FPath::kFile);
    EXPECT_FALSE(plainA.isEqual(&plainB));
    EXPECT_EQ(a.compare(&plainA), -1); // a plain path is no native one
}

TEST(FNPath, IsInsideMatchesTheFolderText)
{
    FNPath folder(u"C:\\Music", FPath::kFolder);
    FNPath inside(u"c:\\music\\Song.wav", FPath::kFile);
    // "C:\Mus" is only the beginning of the folder's text. To be inside, a path must contain the
    // whole folder text, compared without case.
    FNPath outside(u"C:\\Mus", FPath::kFile);
    EXPECT_TRUE(inside.isInside(folder));
    EXPECT_FALSE(outside.isInside(folder));
    // The same text as the folder above, but typed as a file: a file contains nothing, so the
    // answer changes with the type alone.
    FNPath file(u"C:\\Music", FPath::kFile);
    EXPECT_FALSE(inside.isInside(file));
}

TEST(FNPath, ToNativeRefusesTextsOfTheNativeSize)
{
    // Longer than the old MAX_PATH fits; the host's limit does not.
    static_assert(FNPath::kNativeSize > 600);
    // Together with the three characters of "C:\" this makes a text of exactly kNativeSize
    // characters, which leaves no room for the terminating zero.
    const std::u16string name(FNPath::kNativeSize - 3, u'n');
    FNPath tooLong(ConstString((u"C:\\" + name).c_str()), FPath::kFile);
    char16_t buffer[FNPath::kNativeSize];
    EXPECT_FALSE(tooLong.toNative(buffer));
    // The buffer was never initialised, so a zero here means that the refusing call itself wrote
    // an empty text.
    EXPECT_EQ(buffer[0], 0);
    // One character fewer: kNativeSize - 1 characters and the terminating zero fill the buffer
    // exactly.
    FNPath fits(ConstString((u"C:\\" + name.substr(1)).c_str()), FPath::kFile);
    EXPECT_TRUE(fits.toNative(buffer));
    EXPECT_EQ(std::u16string(buffer).size(), std::size_t(FNPath::kNativeSize - 1));
}

TEST(FNPath, BinaryFormRoundTripsAndReadsTheOtherFormats)
{
    FNPath path(u"C:\\Music\\Song.wav", FPath::kFile);
    FMemoryStream stream;
    {
        // The second argument selects writing; the reading archive further down passes false. Each
        // archive has its own block, so the writer is gone before the stream is rewound.
        StreamArchive archive(&stream, true);
        ASSERT_TRUE(path.writeBinary(archive));
    }
    // Writing left the position at the end, and readBinary() reads from wherever the stream
    // stands.
    stream.rewind();
    FNPath read;
    {
        StreamArchive archive(&stream, false);
        ASSERT_TRUE(read.readBinary(archive));
    }
    EXPECT_EQ(full(read), u"C:\\Music\\Song.wav");

    // Format 2 keeps slashes, which become backslashes.
    auto recordWith = [](std::int32_t format, const char* directory, const char* name)
    {
        // Writes a record by hand in the order in which readBinary() takes it: name, file type,
        // format number, a 16-bit value, directory. The directory comes last, which the shortened
        // record below depends on.
        FMemoryStream record;
        EXPECT_TRUE(String(name).write(record));
        EXPECT_TRUE(record.writeInt32(std::int32_t{0})); // file type: Mac type 0 and three empty texts
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(record.writeInt32(std::int32_t{0}));
        EXPECT_TRUE(record.writeInt32(format));
        EXPECT_TRUE(record.writeInt16(std::int16_t{0}));
        EXPECT_TRUE(String(directory).write(record));
        // The record is handed back ready to read, with its position at the start again.
        record.rewind();
        return record;
    };
    FMemoryStream slashes = recordWith(2, "C:/a/b", "c.txt");
    StreamArchive slashArchive(&slashes, false);
    FNPath fromSlashes;
    ASSERT_TRUE(fromSlashes.readBinary(slashArchive));
    // The stored directory "C:/a/b" has no closing slash, so the separator before the name is
    // supplied while reading.
    EXPECT_EQ(full(fromSlashes), u"C:\\a\\b\\c.txt");

    // A stored name that holds a separator is refused.
    FMemoryStream escaping = recordWith(1, "C:\\a\\", "..\\..\\evil");
    StreamArchive escapingArchive(&escaping, false);
    FNPath evil;
    // Accepting "..\..\evil" as a name would let a stored record lead out of its own directory
    // "C:\a\".
    EXPECT_FALSE(evil.readBinary(escapingArchive));

    // A record cut short is not a success.
    FMemoryStream cut = recordWith(1, "C:\\a\\", "c.txt");
    // The three lost bytes belong to the directory, the last field. The name and the format number
    // can still be read in full, so only a check of the last read notices the loss.
    cut.resize(cut.getSize() - 3);
    StreamArchive cutArchive(&cut, false);
    FNPath partial;
    EXPECT_FALSE(partial.readBinary(cutArchive));
}

TEST(FNPath, AttributeFormRestoresSlashSeparatedDirectories)
{
    // Built by hand with slashes in "Path", as no call to storeAttributes() here would show them.
    // The directory must come back with backslashes and the name unchanged.
    FAttributes attributes;
    attributes.setString("Name", String(u"x.txt"), true);
    attributes.setString("Path", String(u"a/b/"), true);
    attributes.setInt64("PathType", 2);
    FNPath path;
    ASSERT_TRUE(path.restoreAttributes(&attributes));
    EXPECT_EQ(text(path.directory()), u"a\\b\\");
    EXPECT_EQ(text(path.name()), u"x.txt");

    FNPath folder(u"C:\\Music", FPath::kFolder);
    FAttributes stored;
    ASSERT_TRUE(folder.storeAttributes(&stored));
    FNPath back;
    ASSERT_TRUE(back.restoreAttributes(&stored));
    EXPECT_EQ(full(back), u"C:\\Music");
    // Whether a path is a folder cannot be told from the text "C:\Music", so the type has to
    // travel in the attributes too.
    EXPECT_TRUE(back.isFolder());
}

TEST(FNPath, RelativeAndAbsolute)
{
    FNPath base(u"C:\\a\\b", FPath::kFolder);
    FNPath target(u"C:\\a\\c\\d.txt", FPath::kFile);
    // The base comes first and the target second. Both share "C:\a", so the way leads up once, out
    // of "b", and then down through "c\d.txt".
    FNPath relative(base, target);
    EXPECT_EQ(full(relative), u"..\\c\\d.txt");
    EXPECT_EQ(relative.countParentSteps(), 1);
    EXPECT_FALSE(relative.isAbsolute());

    // Joining "C:\a\b" and "..\c\d.txt" cancels "b" against "..". The second call returns false
    // because the path is absolute by then.
    ASSERT_TRUE(relative.makeAbsolute(base));
    EXPECT_EQ(full(relative), u"C:\\a\\c\\d.txt");
    EXPECT_FALSE(relative.makeAbsolute(base));
}

TEST(FNPath, IPathFaceReportsThroughCallerBuffers)
{
    FNPath path(u"C:\\Music\\Song.wav", FPath::kFile);
    IPath* face = nullptr;
    // A successful query hands out a counted reference, which release() gives back below. The path
    // itself lives on the stack, so the two must balance.
    ASSERT_EQ(path.queryInterface(IPath::iid2, reinterpret_cast<void**>(&face)), 0);
    char16_t buffer[64];
    EXPECT_EQ(face->getFullPath(buffer, 64), 0);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Music\\Song.wav");
    EXPECT_EQ(face->getFullPath(buffer, 5), 1); // does not fit: nothing copied
    // The buffer still held the full path from the call before, so the zero shows that a failing
    // call empties it.
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(face->getExtension(buffer, 64), 0);
    EXPECT_EQ(std::u16string(buffer), u"wav");
    // 7 is no known path type. The text is taken all the same, and the type falls back to 0.
    EXPECT_EQ(face->setFullPath(u"C:\\x", 7), 0);
    std::int32_t type = -1;
    face->getPathType(&type);
    EXPECT_EQ(type, 0); // unknown types become files
    face->release();

    // The interface's own id serves as the class id here. The factory returns an owned reference,
    // so the test has to release it.
    FUnknown* made = ClassFactory::instance()->createByClassID(IPath::iid);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(castToPath(made), nullptr);
    made->release();
}

TEST(FNPath, NamesInStandardFoldersStayThere)
{
    // Has to exist before the standard folders are set up, since the expected folders lie under
    // its root.
    HomeEnvironment environment;
    // The colon in the given name cannot stay in a folder name and becomes an underscore on disk.
    ASSERT_TRUE(setUpStandardFolders(u"Quell:flash"));
    String settings;
    getSettingsFolder()->getFullPath(settings);
    EXPECT_EQ(std::u16string(settings.text16()),
              environment.root.windows("home/.config/Velmorant/Quell_flash"));
    EXPECT_TRUE(environment.root.exists("home/.config/Velmorant/Quell_flash"));

    FNPath file(u"Defaults.xml", FNPath::kSettingsFolder, FPath::kFile, nullptr, false);
    EXPECT_TRUE(file.isResolved());
    EXPECT_EQ(full(file), environment.root.windows("home/.config/Velmorant/Quell_flash/Defaults.xml"));

    // The subfolder may have several levels and use slashes. With the last argument true, the
    // missing levels are created on disk.
    FNPath nested(u"a.bin", FNPath::kSettingsFolder, FPath::kFile, u"Presets/Drums", true);
    EXPECT_TRUE(nested.isResolved());
    EXPECT_TRUE(environment.root.exists("home/.config/Velmorant/Quell_flash/Presets/Drums"));

    // A name must be a single level: "a/b.bin" is refused although it would stay below the
    // settings folder.
    for (const char16_t* name : {u"..", u"..\\x.bin", u"a/b.bin"})
        EXPECT_FALSE(
            FNPath(ConstString(name), FNPath::kSettingsFolder, FPath::kFile, nullptr, true).isResolved());
    // "a\..\.." goes down once and up twice, which ends above the settings folder; the drive and
    // the leading backslash would replace that folder altogether.
    for (const char16_t* sub : {u"..", u"a\\..\\..", u"C:\\elsewhere", u"\\top"})
        EXPECT_FALSE(FNPath(u"x.bin", FNPath::kSettingsFolder, FPath::kFile, sub, true).isResolved());

    tearDownStandardFolders();
    // After the teardown there is no settings folder to resolve against, so even a harmless name
    // fails.
    EXPECT_FALSE(FNPath(u"x.bin", FNPath::kSettingsFolder, FPath::kFile, nullptr, true).isResolved());
}

TEST(FNPath, PlainNamesStayInTheirFolder)
{
    // Only the exact names "." and ".." are refused for their dots, so "..x" passes. Separators,
    // colons, control characters and the empty name are refused; spaces and letters outside ASCII
    // are not.
    const struct
    {
        const char16_t* name;
        bool plain;
    } cases[] = {
        {u"a.bin", true}, {u"..x", true},        {u"Übersicht der Ports", true},
        {u"", false},     {u".", false},         {u"..", false},
        {u"a\\b", false}, {u"a/b", false},       {u"C:x.bin", false},
        {u"a:b", false},  {u"tab\there", false}, {u"\x01", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FNPath::isPlainName(ConstString(c.name)), c.plain) << String(c.name).text8();
}

TEST(FNPath, UniqueNamesContinueAfterTheHighestNumber)
{
    TempFolder folder;
    // Builds a fresh path for each question, so no result depends on an earlier renaming. The call
    // only picks a name and creates no file; the test writes the files itself.
    auto uniqueFor = [&](const std::string& name)
    {
        FNPath path(ConstString(folder.windows(name).c_str()), FPath::kFile);
        EXPECT_TRUE(path.makeUniqueName());
        return std::u16string(String(path.name()).text16());
    };
    EXPECT_EQ(uniqueFor("Free.wav"), u"Free.wav");
    folder.write("Take-07.wav", "");
    // A number at the end of the name is counted on and keeps its two digits: 07 becomes 08.
    EXPECT_EQ(uniqueFor("Take-07.wav"), u"Take-08.wav");
    folder.write("Take.wav", "");
    EXPECT_EQ(uniqueFor("Take.wav"), u"Take-01.wav");
    // While "Take-01.wav" was free it was chosen, although "Take-07.wav" existed. Now that it is
    // taken, the search goes past the highest number, 7, and gives 08.
    folder.write("Take-01.wav", "");
    EXPECT_EQ(uniqueFor("Take.wav"), u"Take-08.wav");

    folder.makeFolder("Dir");
    FNPath dir(ConstString(folder.windows("Dir").c_str()), FPath::kFolder);
    ASSERT_TRUE(dir.makeUniqueName());
    // A folder has no extension to step around, so the number goes at the very end.
    EXPECT_EQ(std::u16string(String(dir.name()).text16()), u"Dir-01");
}

// A path whose name has an extension other than its file type's (a kept
// copy of a file under another extension, a link or a new file beside the
// file itself) keeps that extension in the free name.
TEST(FNPath, UniqueNamesKeepTheNamesExtensionWhateverTheFileType)
{
    TempFolder folder;
    auto uniqueFor = [&](const std::string& name)
    {
        FNPath path(ConstString(folder.windows(name).c_str()), FPath::kFile);
        // None of the names below ends in this type's extension, so each result shows that the
        // name's own ending is used.
        path.setFileType(FFileType(u"List", u"TEXT", u"pxml"));
        EXPECT_TRUE(path.makeUniqueName());
        return std::u16string(String(path.name()).text16());
    };
    folder.write("Mine_damaged.xml", "");
    EXPECT_EQ(uniqueFor("Mine_damaged.xml"), u"Mine_damaged-01.xml");
    folder.write("Mine_damaged-01.xml", "");
    EXPECT_EQ(uniqueFor("Mine_damaged.xml"), u"Mine_damaged-02.xml");
    folder.write("Mine.pxml.new", "");
    // Only ".new" counts as the extension. The number goes before it, and ".pxml" stays as part of
    // the base.
    EXPECT_EQ(uniqueFor("Mine.pxml.new"), u"Mine.pxml-01.new");
}
