// The path selector: a text edit for typing the path, refused when it must
// exist and does not, and a "Browse..." button that asks the path dialog
// service, starting at the typed path.

#include "base/sharedref.h"
#include "files/fnpath.h"
#include "tests/platform/tempfolder.h"
#include "tests/ui_values/scripteddialog.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/upathselectorview.h"
#include "ui/values/pathdialogservice.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
std::u16string textOf(UStringValue& value)
{
    return value.getTextString().text16();
}
// The path writes itself into a local String, and the caller gets a string of its own that
// outlives it.
std::u16string pathText(const FNPath& path)
{
    String text;
    path.getFullPath(text);
    return text.text16();
}

// A value's target: counts the edits reported to it.
class EditCounter : public CmObject
{
public:
    // The cast gives null for a sender that is not a string value, so those messages are ignored,
    // as are messages other than kChanged. The text is read during the call and so shows what a
    // listener would find at that moment.
    void updateFrom(CmObject* changed, std::int32_t message) override
    {
        if (auto* value = dynamic_cast<UStringValue*>(changed); value && message == UValue::kChanged)
        {
            ++edits;
            lastText = value->getTextString().text16();
        }
    }
    int edits = 0;
    std::u16string lastText;
};
} // namespace

TEST(UPathSelectorView, TypedPathsThatDoNotExistAreRefused)
{
    // The current folder serves as a path that exists on whatever machine runs the test.
    const std::filesystem::path here = std::filesystem::current_path();
    const std::u16string existing = here.u16string();
    ViewTestHost host(400, 60);
    SharedRef<UStringValue> value(new UStringValue(existing.c_str()));
    auto* selector = host.add(new UPathSelectorView(Rect(0, 0, 350, 30), UPathSelectorView::kMustExist,
                                                    nullptr, nullptr, u"Browse...", value));
    EXPECT_TRUE(selector->isFolderMode());
    // Read back from the selector instead of reusing the text passed in, so the checks do not
    // depend on how FNPath writes a folder.
    const std::u16string held = pathText(*selector->getPath());

    value->setString(ConstString(u"C:\\no\\such\\folder\\here"));
    host.runIdle();
    EXPECT_EQ(textOf(*value), held) << "the held path's text comes back";
    EXPECT_EQ(pathText(*selector->getPath()), held);

    // Empty text names no existing folder, so it is refused as well and the held path returns.
    value->setString(ConstString(u""));
    host.runIdle();
    EXPECT_EQ(textOf(*value), held);

    // Without the bit any text is taken.
    SharedRef<UStringValue> free(new UStringValue);
    auto* loose = host.add(new UPathSelectorView(Rect(0, 30, 350, 60), 0, nullptr, nullptr, nullptr, free));
    free->setString(ConstString(u"C:\\no\\such\\folder"));
    host.runIdle();
    EXPECT_EQ(pathText(*loose->getPath()), u"C:\\no\\such\\folder");
}

// Which existing things a selector that must find its path takes: files in
// file mode, folders in folder mode.
TEST(UPathSelectorView, FileModeTakesExistingFilesAndFolderModeExistingFolders)
{
    TempFolder folder;
    folder.write("present.chf", "x");
    struct Case
    {
        const char* what;
        // Zero means folder mode, the absence of kFileMode; kMustExist is added to each case when
        // its selector is made.
        std::int32_t mode;
        std::u16string typed;
        bool taken;
    };
    const Case cases[] = {
        {"a file in file mode", UPathSelectorView::kFileMode, folder.windows("present.chf"), true},
        {"a folder in folder mode", 0, folder.windows(), true},
        {"a file in folder mode", 0, folder.windows("present.chf"), false},
        {"nothing in file mode", UPathSelectorView::kFileMode, folder.windows("absent.chf"), false},
    };
    ViewTestHost host(400, 60);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SharedRef<UStringValue> value(new UStringValue);
        // Each case gets a new selector on an empty value, so a refused path has no earlier one to
        // fall back to: for "absent.chf" both the held path and the field end up empty. The
        // selectors share one frame, which does no harm because none is clicked.
        auto* selector = host.add(new UPathSelectorView(Rect(0, 0, 350, 30), c.mode | UPathSelectorView::kMustExist,
                                                        nullptr, nullptr, nullptr, value));
        value->setString(ConstString(c.typed.c_str()));
        // Applying the text directly gives the verdict as a return value, with no idle pass needed
        // first.
        EXPECT_EQ(selector->applyText(), c.taken);
        EXPECT_EQ(pathText(*selector->getPath()).empty(), !c.taken);
        EXPECT_EQ(textOf(*value), pathText(*selector->getPath())) << "the field shows what is held";
    }
    host.runIdle();
}

TEST(UPathSelectorView, BrowseStartsAtTheTypedPathAndTakesTheChoice)
{
    ViewTestHost host(400, 60);
    SharedRef<UStringValue> value(new UStringValue);
    auto* selector = host.add(new UPathSelectorView(Rect(0, 0, 350, 30), UPathSelectorView::kFileMode,
                                                    nullptr, nullptr, u"Browse...", value));
    EXPECT_FALSE(selector->browse()) << "no dialog service: nothing happens";

    ScriptedDialog dialog;
    // Declared after the dialog and therefore destroyed before it, so the dialog outlives its
    // installation.
    InstalledDialog installed(&dialog);
    value->setString(ConstString(u"C:\\tmp\\typed.chf"));
    // The button's press reaches the selector through its value.
    auto* button = dynamic_cast<UControl*>(selector->getButton());
    ASSERT_NE(button, nullptr);
    // Editing the button's own value to 1 stands in for a mouse press. No answer has been scripted
    // yet, so this run ends as a cancelled dialog.
    button->getValueObject()->editIntValue(1);
    EXPECT_EQ(dialog.runs, 1);
    // The selector has kFileMode without kMustExist, and asks for the save kind of dialog.
    EXPECT_EQ(dialog.lastMode, PathDialogService::kSaveFile);
    EXPECT_EQ(std::u16string(dialog.startText.text16()), u"C:\\tmp\\typed.chf");
    EXPECT_EQ(textOf(*value), u"C:\\tmp\\typed.chf") << "cancelled: unchanged";

    // The choice reaches the value's target as an edit, as a typed path
    // does, so whoever acts on the path reads the new one.
    EditCounter target;
    value->setTarget(&target, 102, false);
    dialog.answer = u"C:\\tmp\\chosen.chf";
    EXPECT_TRUE(selector->browse());
    EXPECT_EQ(pathText(*selector->getPath()), u"C:\\tmp\\chosen.chf");
    EXPECT_EQ(textOf(*value), u"C:\\tmp\\chosen.chf");
    // Exactly one report is expected: none would leave the target with the old path, and two would
    // make it act twice on one choice.
    EXPECT_EQ(target.edits, 1);
    EXPECT_EQ(target.lastText, u"C:\\tmp\\chosen.chf");
    // The target is a local declared after the value and dies before it, so the link is cut while
    // both still exist.
    value->setTarget(nullptr, 0, false);

    // Disabling the selector carries over to its value, and browsing then stops before the dialog
    // is asked. The count stays at 2: the cancelled press and the accepted choice. The first
    // attempt, made without a service, never reached this dialog.
    selector->setEnabled(false);
    EXPECT_FALSE(value->isEnabled());
    EXPECT_FALSE(selector->browse());
    EXPECT_EQ(dialog.runs, 2);
}

TEST(UPathSelectorView, PartsByTitleButtonAndWidth)
{
    ViewTestHost host(400, 100);
    SharedRef<UStringValue> a(new UStringValue);
    auto* plain = host.add(new UPathSelectorView(Rect(0, 0, 350, 30), 0, nullptr, nullptr, nullptr, a));
    ASSERT_NE(plain->getTextEdit(), nullptr);
    EXPECT_EQ(plain->getTextEdit()->getFrame().left, 0);
    EXPECT_EQ(plain->getTextEdit()->getFrame().right, 350) << "without a button the edit takes the width";
    EXPECT_EQ(plain->getButton(), nullptr);
    EXPECT_EQ(plain->getLabel(), nullptr);

    SharedRef<UStringValue> b(new UStringValue);
    auto* beside = host.add(new UPathSelectorView(Rect(0, 0, 350, 30), 0, nullptr, u"Path", u"Browse...", b));
    ASSERT_NE(beside->getLabel(), nullptr);
    ASSERT_NE(beside->getButton(), nullptr);
    // The same gap of 8 separates the edit from the label on its left and from the button on its
    // right, so the edit takes whatever width those two leave.
    EXPECT_EQ(beside->getTextEdit()->getFrame().left, beside->getLabel()->getFrame().right + 8)
        << "a margin right of the label";
    EXPECT_EQ(beside->getButton()->getFrame().right, 350);
    EXPECT_EQ(beside->getTextEdit()->getFrame().right, beside->getButton()->getFrame().left - 8);
    EXPECT_EQ(beside->getButton()->getTitle().text8(), std::string("Browse..."));

    SharedRef<UStringValue> c(new UStringValue);
    auto* above = host.add(new UPathSelectorView(Rect(0, 0, 350, 60), UPathSelectorView::kLabelAbove, nullptr,
                                                 u"Path", nullptr, c));
    // With the label on top, the edit gets the full left edge back and moves down instead, which
    // is why this frame is 60 high and not 30.
    EXPECT_EQ(above->getTextEdit()->getFrame().left, 0);
    EXPECT_GT(above->getTextEdit()->getFrame().top, above->getLabel()->getFrame().bottom);

    SharedRef<UStringValue> d(new UStringValue);
    auto* narrow = host.add(new UPathSelectorView(Rect(0, 0, 50, 30), 0, nullptr, nullptr, u"Browse...", d));
    // The frame is only 50 wide, so the parts are laid out as if it were 160, twice a button width
    // of 80. The button therefore ends beyond the selector's own right edge.
    EXPECT_EQ(narrow->getButton()->getFrame().right, 160) << "laid out for twice the button width";
    host.runIdle();
}

TEST(UPathSelectorView, APathTypedIntoItsEditIsTakenOnReturn)
{
    ViewTestHost host(400, 60);
    SharedRef<UStringValue> value(new UStringValue);
    auto* selector = host.add(new UPathSelectorView(Rect(0, 0, 350, 30), UPathSelectorView::kFileMode, nullptr,
                                                    nullptr, u"Browse...", value));
    // The edit's frame is relative to the selector. It can be used as a host position here only
    // because the selector sits at 0, 0; a moved selector would need its offset added to the
    // click.
    const Rect edit = selector->getTextEdit()->getFrame();
    host.click({(edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2});
    host.type(u"C:\\tmp\\typed.chf");
    EXPECT_EQ(textOf(*value), u"") << "nothing is taken before Return";
    // Return is what hands the typed text to the value; the check before it shows that typing
    // alone does not. The idle pass then lets the selector take up the new path.
    host.key(UKeyCode::kReturn);
    host.runIdle();
    EXPECT_EQ(textOf(*value), u"C:\\tmp\\typed.chf");
    EXPECT_EQ(pathText(*selector->getPath()), u"C:\\tmp\\typed.chf");
}
