// The file selector: the folder remembered per type, the sorted result, the
// messages to its listener, with a platform that plays the user.

#include "base/cmstring.h"
#include "base/fmessage.h"
#include "files/fdefaultpool.h"
#include "files/fnpath.h"
#include "files/standardfolders.h"
#include "files/ufileselector.h"
#include "tests/files/filesystemtesting.h"
#include "tests/files/scriptedfileselector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Records the "Type" of each "FileSelector" message and its selected path.
class Listener : public CmObject
{
public:
    // A cast of null gives null, so a message without a "Type" is recorded as "?" and shows up in
    // the comparison.
    std::int32_t receiveMessage(FMessage* message) override
    {
        auto* type = dynamic_cast<CmString*>(message->getObject("Type"));
        heard.push_back(type ? type->text8() : "?");
        // Messages without a path add nothing, so the two lists need not have the same length.
        if (auto* path = dynamic_cast<FPath*>(message->getObject("SelectedPath")))
            paths.push_back(fullTextOf(path));
        return 1;
    }
    std::vector<std::string> heard;
    std::vector<std::string> paths;
};

class FileSelector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
        // The pool belongs to the process and would carry remembered folders from one test into
        // the next. It is emptied before and after each test.
        FDefaultPool::instance().remove("Default Paths", 0);
    }
    void TearDown() override
    {
        FDefaultPool::instance().remove("Default Paths", 0);
        tearDownStandardFolders();
    }

    HomeEnvironment environment;
    // Its "choose" list holds the files the user picks, and an empty list stands for cancelling.
    // "startedIn" tells which folder the dialog was given.
    ScriptedFileSelector platform;
    const FFileType wave{u"Wave", nullptr, u"wav"};
    const FFileType noExtension{u"Anything", nullptr, nullptr};
};

} // namespace

TEST_F(FileSelector, AnOpenSelectorRemembersTheFolderOfItsTypeForTheNextOne)
{
    {
        // Selectors are reference counted, so they are made with new and given up with release.
        auto* first = new UFileSelector(UFileSelector::kOpenFile, String("Open"), wave, nullptr);
        platform.choose = {"C:\\Data\\a.wav"};
        EXPECT_EQ(first->run(), 1);
        EXPECT_EQ(platform.startedIn, "(none)"); // nothing remembered yet: the dialog decides
        first->release();
    }
    auto* next = new UFileSelector(UFileSelector::kOpenFile, String("Open"), wave, nullptr);
    platform.choose.clear();
    EXPECT_EQ(next->run(), 0);
    // Only the folder of the chosen file is kept, and it survives the selector that found it.
    EXPECT_EQ(platform.startedIn, "C:\\Data");
    next->release();

    // Saving neither updates the folder nor is kept from starting there.
    auto* save = new UFileSelector(UFileSelector::kSaveFile, String("Save"), wave, nullptr);
    platform.choose = {"C:\\Elsewhere\\b.wav"};
    save->run();
    save->release();
    auto* again = new UFileSelector(UFileSelector::kOpenFile, String("Open"), wave, nullptr);
    platform.choose.clear();
    again->run();
    EXPECT_EQ(platform.startedIn, "C:\\Data");
    again->release();
}

TEST_F(FileSelector, ATypeWithoutExtensionHasNoFolderOfItsOwn)
{
    auto* first = new UFileSelector(UFileSelector::kOpenFile, String("Open"), noExtension, nullptr);
    platform.choose = {"C:\\Data\\a.bin"};
    first->run();
    first->release();
    auto* next = new UFileSelector(UFileSelector::kOpenFile, String("Open"), noExtension, nullptr);
    platform.choose.clear();
    next->run();
    // The folder is remembered by the extension of the type. Without one there is nothing to file
    // it under, so the second dialog gets no folder either.
    EXPECT_EQ(platform.startedIn, "(none)");
    next->release();
}

TEST_F(FileSelector, PathsAreKeptSortedAndTheListenerHearsTheOutcome)
{
    auto* selector = new UFileSelector(UFileSelector::kOpenFiles, String("Open"), wave, nullptr);
    Listener listener;
    selector->setListener(&listener);
    // Sorting goes by the whole path: by file name alone "x.wav" would come first, but "C:\a"
    // precedes "C:\b".
    platform.choose = {"C:\\b\\z.wav", "C:\\a\\y.wav", "C:\\b\\x.wav"};
    EXPECT_EQ(selector->run(), 3);
    EXPECT_EQ(fullTextOf(selector->getPath(0)), "C:\\a\\y.wav");
    EXPECT_EQ(fullTextOf(selector->getPath(2)), "C:\\b\\z.wav");
    EXPECT_EQ(selector->getPath(3), nullptr);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"OkClicked"}));
    // The message carries one path, the first after sorting and not the first one chosen.
    EXPECT_EQ(listener.paths, (std::vector<std::string>{"C:\\a\\y.wav"}));

    // A copy has the same paths, its own.
    auto* copy = static_cast<UFileSelector*>(selector->clone());
    // The original goes first, so the copy is read without it.
    selector->release();
    EXPECT_EQ(fullTextOf(copy->getPath(1)), "C:\\b\\x.wav");

    listener.heard.clear();
    platform.choose.clear();
    // Cancelled, yet the result is 3, the number of paths held. A selector that is run again tells
    // the outcome by its message and not by this number. The message also shows that the clone
    // took over the listener.
    EXPECT_EQ(copy->run(), 3); // running again adds to what is there
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"kCancelClicked"}));
    // The selector was made with one file type, so 0 is the only valid index.
    EXPECT_FALSE(copy->selectFileType(1));
    EXPECT_TRUE(copy->selectFileType(0));
    copy->release();
}
