// The native file system's file dialogs, with a platform that plays the
// user: where they start, what they remember per file type and in the start
// folder object, several files at once, folders that must exist, and the
// same dialogs through IFileSystem.

#include "files/filedialogs.h"

#include "base/cmarray.h"
#include "base/ffiletype.h"
#include "base/sharedref.h"
#include "files/fdefaultpool.h"
#include "files/ifilesystem.h"
#include "files/standardfolders.h"
#include "files/ufileselector.h"
#include "tests/files/filesystemtesting.h"
#include "tests/files/scriptedfileselector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Each test scripts the user through platform.choose, calls a dialog, and then reads from platform
// which mode and start folder the dialog was given. An empty choose list plays a user who cancels.
class FileDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
        // The default pool is shared by the whole process, and the dialogs remember their folders
        // in it. Clearing it here and again in TearDown() keeps one test's folder from becoming
        // another test's start.
        FDefaultPool::instance().remove("Default Paths", 0);
        // The types are members of the fixture, so the array must not own them; otherwise it would
        // try to free objects that were not allocated on their own.
        xmlTypes.setOwnership(CmContainer::kNotOwning);
        // The order matters: text is index 0 and xml is index 1, and the tests pick the type by
        // these numbers.
        xmlTypes.add(const_cast<FFileType*>(&text));
        xmlTypes.add(const_cast<FFileType*>(&xml));
    }
    void TearDown() override
    {
        FDefaultPool::instance().remove("Default Paths", 0);
        tearDownStandardFolders();
    }

    HomeEnvironment environment;
    ScriptedFileSelector platform;
    const FFileType xml{u"Velmorant XML File", nullptr, u"xml"};
    const FFileType text{u"Text", nullptr, u"txt"};
    CmArray xmlTypes{2, 2};
};

TEST_F(FileDialogs, ASavedFileTypeStartsItsNextDialogInTheFolderChosen)
{
    platform.choose = {"C:\\Saved\\Settings.xml"};
    SharedRef<FNPath> saved(selectFileToSaveOfType(String("Save"), xml, nullptr));
    ASSERT_NE(saved.get(), nullptr);
    EXPECT_EQ(fullTextOf(saved), "C:\\Saved\\Settings.xml");
    EXPECT_EQ(platform.mode, UFileSelector::kSaveFile);
    // Nothing has been chosen for this type yet and no start folder was passed, so the platform is
    // given none.
    EXPECT_EQ(platform.startedIn, "(none)");

    platform.choose.clear();
    EXPECT_EQ(selectFileToSaveOfType(String("Save"), xml, nullptr), nullptr) << "cancelled";
    EXPECT_EQ(platform.startedIn, "C:\\Saved");
    // Index 1 is xml. The folder was remembered by a save dialog and now serves an open dialog.
    EXPECT_EQ(selectFileToOpen(String("Open"), &xmlTypes, 1, nullptr), nullptr);
    EXPECT_EQ(platform.mode, UFileSelector::kOpenFile);
    EXPECT_EQ(platform.startedIn, "C:\\Saved") << "every dialog of the type starts there";
    EXPECT_EQ(selectFileToOpen(String("Open"), &xmlTypes, 0, nullptr), nullptr);
    EXPECT_EQ(platform.startedIn, "(none)") << "another type has a folder of its own";
}

TEST_F(FileDialogs, AGivenStartFolderFollowsTheChoiceAndNothingIsRemembered)
{
    SharedRef<FNPath> start(new FNPath(String("C:\\Start"), FPath::kFolder));
    platform.choose = {"C:\\Other\\Place\\a.xml"};
    SharedRef<FNPath> opened(selectFileToOpenOfType(String("Open"), xml, start));
    ASSERT_NE(opened.get(), nullptr);
    EXPECT_EQ(platform.startedIn, "C:\\Start");
    // The start folder object is changed in place: it receives the folder of the chosen file,
    // without the file name.
    EXPECT_EQ(fullTextOf(start), "C:\\Other\\Place");

    platform.choose.clear();
    SharedRef<FNPath> kept(new FNPath(String("C:\\Kept"), FPath::kFolder));
    EXPECT_EQ(selectFileToOpenOfType(String("Open"), xml, kept), nullptr);
    EXPECT_EQ(fullTextOf(kept), "C:\\Kept") << "a cancelled dialog moves nothing";
    // Without a start object the remembered folder would be used. There is none, so the first
    // choice above went into the caller's object only.
    EXPECT_EQ(selectFileToOpenOfType(String("Open"), xml, nullptr), nullptr);
    EXPECT_EQ(platform.startedIn, "(none)");
}

TEST_F(FileDialogs, SeveralFilesGoIntoTheListAndTheFirstOnesFolderIsRemembered)
{
    CmArray chosen(0, 4);
    platform.choose = {"C:\\B\\z.xml", "C:\\A\\y.xml", "C:\\B\\x.xml"};
    EXPECT_EQ(selectFilesToOpen(String("Open"), chosen, &xmlTypes, 1, nullptr), 3);
    EXPECT_EQ(platform.mode, UFileSelector::kOpenFiles);
    ASSERT_EQ(chosen.count(), 3);
    // The files come back sorted by path, not in the order chosen: A\y.xml, B\x.xml, B\z.xml.
    EXPECT_EQ(fullTextOf(static_cast<FPath*>(chosen.at(0))), "C:\\A\\y.xml");
    EXPECT_EQ(fullTextOf(static_cast<FPath*>(chosen.at(2))), "C:\\B\\z.xml");

    platform.choose.clear();
    CmArray none(0, 4);
    EXPECT_EQ(selectFilesToOpen(String("Open"), none, &xmlTypes, 1, nullptr), 0);
    EXPECT_EQ(none.count(), 0);
    // The folder remembered is that of the first file after sorting. In the order of choosing it
    // would have been C:\B.
    EXPECT_EQ(platform.startedIn, "C:\\A");
}

TEST_F(FileDialogs, AChosenFolderMustExist)
{
    TempFolder folder;
    // The folder has to be real, because selectFolder() accepts the choice only if it exists.
    std::filesystem::create_directory(folder.host("there"));
    const FNPath existing = pathIn(folder, "there", FPath::kFolder);
    SharedRef<FNPath> start(new FNPath(String("C:\\Start"), FPath::kFolder));
    platform.choose = {fullTextOf(&existing)};
    SharedRef<FNPath> chosen(selectFolder(String("Folder"), start));
    ASSERT_NE(chosen.get(), nullptr);
    EXPECT_EQ(platform.mode, UFileSelector::kChooseFolder);
    EXPECT_EQ(platform.startedIn, "C:\\Start");
    EXPECT_EQ(fullTextOf(chosen), fullTextOf(&existing));
    EXPECT_EQ(fullTextOf(start), fullTextOf(&existing));

    // The platform does return a choice here, but the folder was never created, so the result is
    // null just as after a cancel.
    platform.choose = {fullTextOf(&existing) + "\\missing"};
    EXPECT_EQ(selectFolder(String("Folder"), start), nullptr);
    EXPECT_EQ(fullTextOf(start), fullTextOf(&existing)) << "a folder that is not there moves nothing";

    platform.choose.clear();
    EXPECT_EQ(selectFolder(String("Folder"), nullptr), nullptr);
    // Unlike the file dialogs, which start with no folder, this one falls back on the file
    // system's global default folder.
    EXPECT_EQ(platform.startedIn, fullTextOf(&FNFileSystem::instance()->getGlobalDefaultFolder()));
}

TEST_F(FileDialogs, TheFileSystemInterfaceRunsTheSameDialogs)
{
    QueryPtr<IFileSystem> fileSystem(FNFileSystem::instance(), IFileSystem::iid);
    ASSERT_NE(fileSystem.get(), nullptr);
    FileTypeRecord record{};
    // The interface takes file types as plain records, so only the Mac type, the extension and the
    // name get across.
    xml.toRecord(record);

    IPath* path = nullptr;
    platform.choose = {"C:\\Saved\\a.xml"};
    // The first argument is 1 for saving and 0 for opening. The result is 0 when a file was chosen
    // and 1 when the user cancelled.
    EXPECT_EQ(fileSystem->selectFile(1, u"Save", &record, &path), 0);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(platform.mode, UFileSelector::kSaveFile);
    EXPECT_EQ(fullTextOf(castToPath(path)), "C:\\Saved\\a.xml");
    // The caller owns the path it receives and has to release it.
    path->release();
    platform.choose.clear();
    EXPECT_EQ(fileSystem->selectFile(0, u"Open", &record, &path), 1);
    // path still held the released pointer before the call, so a cancelled dialog must itself set
    // it to null.
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(platform.mode, UFileSelector::kOpenFile);
    // The type rebuilt from the record leads to the same remembered folder, so it does not depend
    // on the xml object itself.
    EXPECT_EQ(platform.startedIn, "C:\\Saved");
    EXPECT_EQ(fileSystem->selectFile(0, u"Open", nullptr, &path), E_INVALIDARG);

    CmArray chosen(0, 4);
    FileTypeRecord records[2] = {};
    text.toRecord(records[0]);
    xml.toRecord(records[1]);
    FileSelectionRequest request;
    request.title = u"Open";
    request.fileTypes = records;
    request.fileTypeCount = 2;
    // Counts within records, where xml is second, as it is in the fixture's array.
    request.typeIndex = 1;
    request.flags = UFileSelector::kShowNetwork;
    request.chosen = &chosen;
    platform.choose = {"C:\\Saved\\b.xml", "C:\\Saved\\c.xml"};
    EXPECT_EQ(fileSystem->selectFiles(&request), 0);
    EXPECT_EQ(chosen.count(), 2);
    // Both types reach the platform, not just the one preselected by typeIndex.
    EXPECT_EQ(platform.types, 2);
    EXPECT_TRUE(platform.flags & UFileSelector::kShowNetwork);
    // The list receives the result, so a request without one is refused as an invalid argument.
    request.chosen = nullptr;
    EXPECT_EQ(fileSystem->selectFiles(&request), E_INVALIDARG);

    // A valid object of the wrong class: the start folder must be a path, and anything else is
    // refused. Null is allowed, as the next call shows.
    SharedRef<CmArray> notAPath(new CmArray(0, 1));
    EXPECT_EQ(fileSystem->selectFolder(nullptr, u"Folder", notAPath.get(), &path), E_INVALIDARG);
    platform.choose.clear();
    EXPECT_EQ(fileSystem->selectFolder(nullptr, u"Folder", nullptr, &path), 1);
    EXPECT_EQ(platform.mode, UFileSelector::kChooseFolder);
}

} // namespace
