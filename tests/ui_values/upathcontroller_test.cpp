/*
 * Checks the controllers behind a path field and a path list. Their values are found by name;
 * setting one and reporting the edit makes the controller act, just as a control would. A scripted
 * dialog answers in place of the real one and records how it was called. The path tests follow one
 * path through typing, setting, copying and browsing, and the list test compares the shown strings
 * with the path list behind them.
 */
#include "base/cmarray.h"
#include "base/sharedref.h"
#include "files/fnpath.h"
#include "scripteddialog.h"
#include "ui/values/upathcontroller.h"
#include "ui/values/upathlistcontroller.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"
#include "valuerecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::u16string pathText(const FPath& path)
{
    String text;
    path.getFullPath(text);
    return text.text16();
}

std::u16string textOf(UStringValue& value)
{
    return String(value.getTextString()).text16();
}

// A user's edit of a value: set, then reported to its target.
void edit(UValue* value, std::int32_t number)
{
    value->setValue(number);
    value->valueEdited();
}

void editText(UStringValue* value, const char16_t* text)
{
    value->setString(text);
    value->valueEdited();
}
} // namespace

// Neither path is created by the test. The first is accepted because existence is not asked for;
// once kMustExist is set, the second is refused, the held path stays and its text replaces what
// was typed.
TEST(UPathController, TypedTextBecomesThePathUnlessItMustExistAndDoesNot)
{
    SharedRef<UPathController> controller(new UPathController(false));
    EXPECT_FALSE(controller->isFolder());
    UStringValue* text = controller->getPathString();
    ASSERT_EQ(controller->findValue("pathString"), text);
    ASSERT_NE(controller->findValue("browse"), nullptr);
    // Dependents are kept by the update handler, made on first use.
    UpdateHandler::instance();
    SharedRef<ValueRecorder> watcher(new ValueRecorder);
    controller->getPath()->addDependent(watcher);

    editText(text, u"C:\\tmp\\typed.chf");
    EXPECT_EQ(pathText(*controller->getPath()), u"C:\\tmp\\typed.chf");
    // Notices are flushed before the recorder is read, so the check does not depend on when they
    // are delivered.
    ValueRecorder::flush();
    EXPECT_FALSE(watcher->senders.empty()) << "the path's dependents hear of the edit";

    controller->setOptions(UPathController::kMustExist);
    watcher->senders.clear();
    editText(text, u"C:\\no\\such\\file.chf");
    EXPECT_EQ(pathText(*controller->getPath()), u"C:\\tmp\\typed.chf");
    EXPECT_EQ(textOf(*text), u"C:\\tmp\\typed.chf") << "the held path's text comes back";
    ValueRecorder::flush();
    EXPECT_FALSE(watcher->senders.empty()) << "told after a refused edit too";
    // The watcher is declared after the controller and is therefore destroyed first, so it has to
    // leave the path's dependents before that.
    controller->getPath()->removeDependent(watcher);
}

TEST(UPathController, SettingAPathTakesItsKindAndText)
{
    // nullptr selects the constructor that takes a path, while false and true select the one that
    // takes the kind. Without a path the controller starts as a folder with empty text.
    SharedRef<UPathController> controller(new UPathController(nullptr));
    EXPECT_TRUE(controller->isFolder());
    EXPECT_EQ(textOf(*controller->getPathString()), u"");

    SharedRef<FNPath> file(new FNPath(ConstString(u"C:\\tmp\\a.bin"), FPath::kFile));
    controller->setPath(file);
    // The controller holds the very object it was given and takes the file or folder kind from it.
    EXPECT_EQ(controller->getPath(), file.get());
    EXPECT_FALSE(controller->isFolder());
    EXPECT_EQ(textOf(*controller->getPathString()), u"C:\\tmp\\a.bin");

    // A copy has its own values, which report to the copy.
    SharedRef<UPathController> copy(static_cast<UPathController*>(controller->clone()));
    // Both controllers share one path object, but not their values: if the copy's values still had
    // the original as their target, an edit in the copy would act on the original.
    EXPECT_EQ(copy->getPath(), file.get());
    ASSERT_NE(copy->getPathString(), controller->getPathString());
    EXPECT_EQ(copy->getPathString()->getTarget(), copy.get());
    EXPECT_EQ(copy->findValue("browse")->getTarget(), copy.get());
}

TEST(UPathController, BrowseOffersTheHeldPathAndTakesAnAcceptedChoice)
{
    ScriptedDialog dialog;
    InstalledDialog installed(&dialog);
    SharedRef<UPathController> controller(new UPathController(false));
    UValue* browse = controller->findValue("browse");
    editText(controller->getPathString(), u"C:\\tmp\\start.chf");

    // No answer has been set yet, so the dialog runs but ends as cancelled. It still receives the
    // held path as its starting text.
    edit(browse, 1);
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_EQ(dialog.lastMode, PathDialogService::kOpenFile);
    EXPECT_EQ(std::u16string(dialog.startText.text16()), u"C:\\tmp\\start.chf");
    EXPECT_EQ(pathText(*controller->getPath()), u"C:\\tmp\\start.chf") << "cancelled: unchanged";

    edit(browse, 0);
    EXPECT_EQ(dialog.runs, 1) << "a button let go does not browse";

    dialog.answer = u"C:\\tmp\\chosen.chf";
    edit(browse, 1);
    EXPECT_EQ(pathText(*controller->getPath()), u"C:\\tmp\\chosen.chf");
    EXPECT_EQ(textOf(*controller->getPathString()), u"C:\\tmp\\chosen.chf");

    // A choice that must exist and does not is refused.
    controller->setOptions(UPathController::kMustExist);
    dialog.answer = u"C:\\no\\such\\file.chf";
    // The dialog's answer passes the same existence test as typed text, so the earlier choice
    // stays.
    edit(browse, 1);
    EXPECT_EQ(pathText(*controller->getPath()), u"C:\\tmp\\chosen.chf");

    SharedRef<UPathController> folders(new UPathController(true));
    edit(folders->findValue("browse"), 1);
    EXPECT_EQ(dialog.lastMode, PathDialogService::kFolder);
}

namespace
{
// A minimal path list in memory. The array stores general object pointers, so items are cast back
// to FPath on their way out, and removePath turns the interface it gets back into the stored
// object before it searches.
class TestPathList : public UPathList
{
public:
    TestPathList() { paths.setOwnership(CmContainer::kSharing); }
    std::int32_t countPaths() override { return paths.count(); }
    FUnknown* getPathAt(std::int32_t index) override { return static_cast<FPath*>(paths.at(index)); }
    bool addPath(FPath* path) override { return paths.add(path); }
    bool removePath(FUnknown* item) override { return paths.remove(unknownToCmObject(item)); }
    std::vector<std::u16string> texts()
    {
        std::vector<std::u16string> out;
        for (std::int32_t k = 0; k < paths.count(); ++k)
            out.push_back(pathText(*static_cast<FPath*>(paths.at(k))));
        return out;
    }
    CmArray paths;
};

std::vector<std::u16string> stringsOf(UStringListValue& strings)
{
    std::vector<std::u16string> out;
    for (std::int32_t k = 0; k < strings.countStrings(); ++k)
        out.emplace_back(strings.getStringAt(k));
    return out;
}
} // namespace

// Follows the strings and the path list through the same edits. Adding asks the dialog for a
// folder and compares it with the entries, so a second "C:\\two" changes nothing. Removing uses
// the value of the string list as the index of the selected entry.
TEST(UPathListController, AddsNewFoldersOnceAndRemovesTheSelectedOne)
{
    ScriptedDialog dialog;
    InstalledDialog installed(&dialog);
    SharedRef<UPathListController> controller(new UPathListController);
    UStringListValue* strings = controller->getPathStrings();
    ASSERT_EQ(controller->findValue("pathList"), strings);
    UValue* add = controller->findValue("addPath");
    UValue* remove = controller->findValue("removePath");

    SharedRef<TestPathList> list(new TestPathList);
    SharedRef<FNPath> first(new FNPath(ConstString(u"C:\\one"), FPath::kFolder));
    list->addPath(first);
    controller->setPathList(list);
    EXPECT_EQ(stringsOf(*strings), (std::vector<std::u16string>{u"C:\\one"}));

    dialog.answer = u"C:\\two";
    edit(add, 1);
    EXPECT_EQ(dialog.lastMode, PathDialogService::kFolder);
    EXPECT_EQ(list->texts(), (std::vector<std::u16string>{u"C:\\one", u"C:\\two"}));
    EXPECT_EQ(stringsOf(*strings), list->texts());
    edit(add, 1);
    EXPECT_EQ(list->texts().size(), 2u) << "a folder already in the list is not added again";

    // Index 0 selects "C:\\one". The selection is only set, not reported as an edit; the removal
    // happens when the button's value is edited.
    strings->setValue(0);
    edit(remove, 1);
    EXPECT_EQ(list->texts(), (std::vector<std::u16string>{u"C:\\two"}));
    EXPECT_EQ(stringsOf(*strings), list->texts());

    // Without a path list only the strings change.
    controller->setPathList(nullptr);
    EXPECT_TRUE(stringsOf(*strings).empty());
    dialog.answer = u"C:\\three";
    edit(add, 1);
    EXPECT_EQ(stringsOf(*strings), (std::vector<std::u16string>{u"C:\\three"}));
    strings->setValue(0);
    edit(remove, 1);
    EXPECT_TRUE(stringsOf(*strings).empty());
    // The detached list still has its one entry, "C:\\two", so the later add and remove did not
    // reach it.
    EXPECT_EQ(list->texts().size(), 1u);
}
