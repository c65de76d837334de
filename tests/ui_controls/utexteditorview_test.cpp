// The text editor view over a native editor that keeps its text in memory:
// how the text moves between the value and the editor, the moments the
// style commits, searching, the keys it takes from the editor, and the
// description kind "texteditor".

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/useralert.h"
#include "tests/ui_controls/memorytexteditor.h"
#include "tests/ui_values/valuerecorder.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/iplatformcontrol.h"
#include "ui/controls/iplatformtexteditor.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/utexteditorbuffer.h"
#include "ui/controls/utexteditorvalue.h"
#include "ui/controls/utexteditorview.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/commandlookup.h"
#include "ui/values/ukeycode.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Binds Control+F to Edit/Find, Control+Z to Edit/Undo and Control+K to a
// command of the editor's list; firing counts and answers fires.
class TestCommandKeys : public CommandKeys
{
public:
    // Registers itself as the command keys in use, so one object at a time can be active. It has
    // to live as long as views may ask for keys, which is why the test declares it before its
    // window.
    TestCommandKeys() { setCommandKeys(this); }
    ~TestCommandKeys() override { setCommandKeys(nullptr); }
    // The destructor of a copy would unregister the original.
    TestCommandKeys(const TestCommandKeys&) = delete;
    TestCommandKeys& operator=(const TestCommandKeys&) = delete;

    bool isBound(const char* category, const char* name, const UKeyCode& key) override
    {
        // Without Control nothing is bound, so a plain "z" is not mistaken for Undo.
        if (!(key.modifiers & UKeyCode::kControl))
            return false;
        const std::string command = std::string(category) + "/" + name;
        return (command == "Edit/Find" && key.character == u'f') ||
               (command == "Edit/Undo" && key.character == u'z') ||
               (command == "Tools/Macro" && key.character == u'k');
    }
    // Counts the attempt even when it answers false, so fired is the number of calls and not of
    // commands that ran.
    bool fireKey(const UKeyCode&) override
    {
        ++fired;
        return fires;
    }

    bool fires = true;
    int fired = 0;
};

UKeyCode controlKey(char16_t character)
{
    UKeyCode key;
    key.character = character;
    key.modifiers = UKeyCode::kControl;
    return key;
}

// The list is static so that recordAlert, a plain function, can reach it. It lives on from test to
// test, so clear it before counting alerts.
std::vector<std::u16string>& alerts()
{
    static std::vector<std::u16string> shown;
    return shown;
}

void recordAlert(const ConstString& text, AlertKind)
{
    alerts().emplace_back(String(text).text16());
}
} // namespace

TEST(TextEditorView, ABufferGoesToTheEditorAndComesBackInItsOwnWidth)
{
    // Supplies the in-memory editors that views get as their native editor, with last pointing to
    // the one made for the view under test. It must exist before the view is added, and being
    // declared before the window it is also destroyed after it.
    MemoryEditors editors;
    ViewTestHost host(300, 200);
    SharedRef<UTextEditorBuffer> buffer(new UTextEditorBuffer(false));
    buffer->setText(String("one\r\ntwo"));
    buffer->setCursor(4);
    auto* view = host.add(new UTextEditorView(Rect(0, 0, 300, 200), buffer.get(), 0));
    ASSERT_NE(editors.last, nullptr);
    EXPECT_EQ(buffer->getView(), view);
    EXPECT_EQ(editors.last->text, u"one\ntwo") << "stray CR do not come back";
    // The caret number is handed over as it is: 4 is the start of "two" in the editor's text,
    // where the line break is one character.
    EXPECT_EQ(editors.last->start, 4);

    ValueRecorder edits;
    view->getValueObject()->setTarget(&edits, 0, false);
    // Writes to the editor directly, behind the view's back, so the buffer can only learn of the
    // text through editorToValue().
    editors.last->text = u"uno \u00E9";
    editors.last->setCaret(2);
    view->editorToValue();
    // The buffer was 8-bit before and stays so: the wide text is converted back, and U+00E9
    // becomes the one byte E9.
    EXPECT_FALSE(buffer->isWide());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->getData()), buffer->getFillSize()),
              "uno \xE9");
    EXPECT_EQ(buffer->getCursor(), 2);
    EXPECT_EQ(edits.messages.size(), 1u) << "the commit is reported as an edit";

    // Another buffer replaces the text; the old one forgets the view.
    SharedRef<UTextEditorBuffer> other(new UTextEditorBuffer(true));
    other->setText(String(u"second"));
    EXPECT_TRUE(view->setBuffer(other.get(), false));
    EXPECT_EQ(buffer->getView(), nullptr);
    EXPECT_EQ(other->getView(), view);
    EXPECT_EQ(editors.last->text, u"second");
    // The recorder is declared after the window and is destroyed before it, so the value must let
    // go of it here.
    view->getValueObject()->setTarget(nullptr, 0, false);
    // Removing the view hands back the window's reference, and the release then ends the view.
    host.window().removeView(view);
    view->release();
    EXPECT_EQ(other->getView(), nullptr) << "a view that goes forgets its buffer";
}

TEST(TextEditorView, AnyOtherValueIsShownAsTextAndSetFromTheText)
{
    MemoryEditors editors;
    ViewTestHost host(300, 200);
    SharedRef<UStringValue> value(new UStringValue(u"first"));
    auto* view = host.add(new UTextEditorView(Rect(0, 0, 300, 200), value.get(), 0));
    // A value that is not an editor value offers no buffer. Setting one is refused, and the
    // refused buffer must not be left pointing at the view.
    EXPECT_EQ(view->getBuffer(), nullptr);
    SharedRef<UTextEditorBuffer> unused(new UTextEditorBuffer(true));
    EXPECT_FALSE(view->setBuffer(unused.get(), false));
    EXPECT_EQ(unused->getView(), nullptr);
    EXPECT_EQ(editors.last->text, u"first");

    editors.last->text = u"typed";
    view->editorToValue();
    String text;
    value->toString(text);
    EXPECT_TRUE(text.equals16(u"typed"));

    // Every change of the value overwrites the editor.
    editors.last->text = u"unsaved";
    value->setString(u"from outside");
    // The value's change reaches the editor in the idle pass, and the uncommitted "unsaved" is
    // lost.
    host.runIdle();
    EXPECT_EQ(editors.last->text, u"from outside");
}

TEST(TextEditorView, TheStyleChoosesWhenTheTextIsCommitted)
{
    struct Case
    {
        std::uint32_t style;
        bool onFocusLoss, onDetach;
    };
    const Case cases[] = {
        {0, false, false},
        {UTextEditorView::kCommitOnFocusLoss, true, false},
        {UTextEditorView::kCommitOnDetach, false, true},
    };
    // Each style goes through both moments in turn, a loss of focus and then a removal, with a
    // different text for each. This shows that a style commits at its own moment and also that it
    // does nothing at the other one.
    for (const Case& c : cases)
    {
        MemoryEditors editors;
        ViewTestHost host(300, 200);
        SharedRef<UStringValue> value(new UStringValue(u""));
        auto* view = host.add(new UTextEditorView(Rect(0, 0, 300, 200), value.get(), c.style));
        String text;

        host.tab();
        ASSERT_EQ(host.focus(), view);
        editors.last->text = u"focus";
        ViewDesktop::get().takeFocusView(nullptr);
        value->toString(text);
        EXPECT_EQ(text.equals16(u"focus"), c.onFocusLoss) << c.style;

        editors.last->text = u"detach";
        host.window().removeView(view); // hands the window's reference back
        value->toString(text);
        // With the focus style the value still holds "focus" here, because the later text was
        // never committed.
        EXPECT_EQ(text.equals16(u"detach"), c.onDetach) << c.style;
        view->release();
    }
}

TEST(TextEditorView, FindingKeepsTheSearchAndTellsWhenNothingIsFound)
{
    MemoryEditors editors;
    ViewTestHost host(300, 200);
    auto* view = host.add(new UTextEditorView(Rect(0, 0, 300, 200), 0));
    // The alert function is shared by the whole program, so the earlier one is kept and put back
    // at the end.
    const AlertFunction previous = getAlertFunction();
    setAlertFunction(recordAlert);
    alerts().clear();

    // Nothing to search for: no search, no alert.
    EXPECT_FALSE(view->findNext());
    EXPECT_EQ(editors.last->searches, 0);
    EXPECT_TRUE(alerts().empty());

    view->setText(String(u"alpha beta\nbeta"));
    // In "alpha beta\nbeta" the word stands at 6 and again at 11, the line break being the
    // character at 10.
    EXPECT_TRUE(view->find(u"beta", UTextEditorView::kWholeWord));
    EXPECT_EQ(view->getFindFlags(), UTextEditorView::kWholeWord);
    std::int32_t start = 0, end = 0;
    ASSERT_TRUE(view->getSelection(start, end));
    EXPECT_EQ(start, 6);
    // Takes no arguments: it repeats the stored text and flags, starting from the current match.
    view->findNext();
    ASSERT_TRUE(view->getSelection(start, end));
    EXPECT_EQ(start, 11);
    String selected;
    ASSERT_TRUE(view->getSelectedText(selected));
    EXPECT_TRUE(selected.equals16(u"beta"));
    // The caret is in the second line, which consists of "beta" alone, and the selection has no
    // line break in it.
    view->selectCaretLine();
    ASSERT_TRUE(view->getSelectedText(selected));
    EXPECT_TRUE(selected.equals16(u"beta"));
    EXPECT_TRUE(alerts().empty());

    EXPECT_FALSE(view->find(u"gamma", 0));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0], u"Text not found.");
    ASSERT_TRUE(view->getSelection(start, end));
    EXPECT_EQ(start, 11) << "the selection stays";
    setAlertFunction(previous);
}

TEST(TextEditorView, CommandKeysAreTakenFromTheEditor)
{
    MemoryEditors editors;
    TestCommandKeys keys;
    ViewTestHost host(300, 200);
    ValueRecorder target;
    auto* value = new UTextEditorValue;
    value->setTarget(&target, 0, false);
    auto* view = host.add(new UTextEditorView(Rect(0, 0, 300, 200), value, UTextEditorView::kTypingMessages));
    // The view holds its own reference, which keeps the value alive for the setTarget call at the
    // end.
    value->release();

    // Find fires its command and never reaches the editor.
    UKeyCode find = controlKey(u'f');
    EXPECT_TRUE(view->onKeyDown(find));
    EXPECT_EQ(keys.fired, 1);
    // So does a command of the editor's own list, once listed.
    UKeyCode macro = controlKey(u'k');
    // The key is bound, but the view only asks about commands it knows, so Tools/Macro is not
    // fired until it has been listed.
    EXPECT_FALSE(view->onKeyDown(macro));
    // The list belongs to the class and not to one view, so the entry also holds for other editor
    // views.
    UTextEditorView::addCommand("Tools", "Macro");
    EXPECT_TRUE(view->onKeyDown(macro));
    EXPECT_EQ(keys.fired, 2);
    // A bound command that does not run leaves the key to the editor.
    keys.fires = false;
    // isBound still answers true here, but fireKey answers false, and that answer decides whether
    // the key is used up.
    EXPECT_FALSE(view->onKeyDown(find));
    keys.fires = true;

    // The edit commands run in the editor.
    UKeyCode undo = controlKey(u'z');
    // Undo is looked up through the same bindings, but it is sent to the native editor by name.
    EXPECT_TRUE(view->onKeyDown(undo));
    ASSERT_EQ(editors.last->commands.size(), 1u);
    EXPECT_EQ(editors.last->commands[0], "Undo");
    UKeyCode plain;
    plain.character = u'z';
    EXPECT_FALSE(view->onKeyDown(plain));
    EXPECT_EQ(editors.last->commands.size(), 1u);
    value->setTarget(nullptr, 0, false);
}

TEST(TextEditorView, TypingTellsTheValuesTargetWithTheStyle)
{
    MemoryEditors editors;
    ViewTestHost host(300, 200);

    // A target that keeps the messages it receives.
    class MessageTarget : public CmObject
    {
    public:
        // Keeps the sending view of each typing message and ignores messages of other names, which
        // the value may send to the same target.
        std::int32_t receiveMessage(FMessage* message) override
        {
            if (message->isNamed("TextEditTyping"))
                views.push_back(message->getObject("View"));
            return 1;
        }
        std::vector<CmObject*> views;
    } target;
    SharedRef<UStringValue> value(new UStringValue(u""));
    value->setTarget(&target, 0, false);
    // Both views share one value and therefore one target, so the single message received must
    // come from the view that has the style.
    auto* typing =
        host.add(new UTextEditorView(Rect(0, 0, 150, 200), value.get(), UTextEditorView::kTypingMessages));
    auto* quiet = host.add(new UTextEditorView(Rect(150, 0, 300, 200), value.get(), 0));
    UKeyCode key;
    key.character = u'a';
    // The message is only a notice: the key is answered with false and still goes to the editor.
    EXPECT_FALSE(typing->onKeyDown(key));
    EXPECT_FALSE(quiet->onKeyDown(key));
    ASSERT_EQ(target.views.size(), 1u);
    EXPECT_EQ(target.views[0], typing);
    value->setTarget(nullptr, 0, false);
}

TEST(TextEditorView, WithoutANativeEditorItDoesNothing)
{
    // No MemoryEditors object exists here, so the view gets no native editor. Its calls must then
    // be harmless: set text is dropped, the length and caret are 0, and there is no selection.
    ViewTestHost host(300, 200);
    auto* view = host.add(new UTextEditorView(Rect(0, 0, 300, 200), 0));
    view->setText(String(u"lost"));
    EXPECT_EQ(view->getTextLength(), 0);
    std::int32_t start = -1, end = -1;
    EXPECT_FALSE(view->getSelection(start, end));
    EXPECT_EQ(view->getCaret(), 0);
    UTextEditorBuffer out(true);
    view->getText(out);
    EXPECT_EQ(out.getFillSize(), 0);
}

TEST(TextEditorView, TheDescriptionKindMakesAnEditorWithItsStyleAndColour)
{
    MemoryEditors editors;
    ViewTestHost host(300, 200);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(
        "<template name=\"t\"><texteditor size=\"0,0,200,100\" style=\"border wordwrap sync-on-focus\""
        " bgcolor=\"#FF8000\"/></template>"))
        << wizard.getErrorText().text8();
    UIViewBuilder builder(wizard);
    UView* top = builder.buildTemplate("t", nullptr);
    ASSERT_TRUE(top);
    host.add(top);
    // The builder may return the editor itself or a view around it, so both places are checked
    // before the cast.
    UView* made = top->isTypeOf("UTextEditorView", true) ? top : top->getFirstSubView();
    ASSERT_TRUE(made && made->isTypeOf("UTextEditorView", true));
    auto* view = static_cast<UTextEditorView*>(made);
    // Each word of the style attribute sets one flag; "sync-on-focus" is the one that stands for
    // kCommitOnFocusLoss.
    EXPECT_EQ(view->getStyleFlags(),
              UTextEditorView::kBorder | UTextEditorView::kWordWrap | UTextEditorView::kCommitOnFocusLoss);
    ASSERT_NE(editors.last, nullptr);
    // The digits of "#FF8000" are red, green and blue in that order, as are the arguments of RGB.
    EXPECT_EQ(editors.last->background.toColorRef(), RGB(0xFF, 0x80, 0x00));
    EXPECT_NE(view->getBuffer(), nullptr) << "without a value it edits a text of its own";
}
