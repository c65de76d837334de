// The text editor view over a native editor that keeps its text in memory:
// how the text moves between the value and the editor, the moments the
// style commits, searching, the keys it takes from the editor, and the
// description kind "texteditor".

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/useralert.h"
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
// A native multi-line editor in memory: the text (line ends as LF, stray
// CR dropped as the platform's editors do), the selection, finding and the
// edit commands it was asked for.
class MemoryTextEditor final : public IPlatformControl, public IPlatformTextEditor
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IPlatformTextEditor::iid)
        {
            addRef();
            *obj = static_cast<IPlatformTextEditor*>(this);
            return 0;
        }
        *obj = nullptr;
        return -1;
    }
    std::uint32_t addRef() override { return ++count; }
    std::uint32_t release() override
    {
        const std::uint32_t left = --count;
        if (left == 0)
            delete this;
        return left;
    }
    void setTitle(const char16_t*) override {}
    void setEnabled(bool) override {}
    void setValue(UValue*) override {}
    void setBounds(const Rect&) override {}
    void invalidate(const Rect&) override {}
    void setFocus() override {}
    void killFocus() override {}
    void updateStyle() override {}

    void setBackgroundColor(const UColor& color) override { background = color; }
    void setFont(const UFont& newFont) override { font = newFont; }
    std::int32_t getTextLength() override { return static_cast<std::int32_t>(text.size()); }
    void setText(const String& newText) override
    {
        text.clear();
        for (const char16_t* c = newText.text16(); c && *c; ++c)
            if (*c != u'\r')
                text.push_back(*c);
        start = end = 0;
    }
    void getText(String& out) override { out.assign16(text.c_str()); }
    void setSelection(std::int32_t from, std::int32_t to) override
    {
        start = from;
        end = to < 0 ? getTextLength() : to;
    }
    void selectLine(std::int32_t line) override
    {
        std::size_t from = 0;
        for (std::int32_t n = 0; n < line && from != std::u16string::npos; ++n)
            from = text.find(u'\n', from) + 1;
        const std::size_t to = text.find(u'\n', from);
        setSelection(static_cast<std::int32_t>(from),
                     static_cast<std::int32_t>(to == std::u16string::npos ? text.size() : to));
    }
    std::int32_t lineFromChar(std::int32_t position) override
    {
        return static_cast<std::int32_t>(
            std::count(text.begin(), text.begin() + std::min<std::size_t>(position, text.size()), u'\n'));
    }
    bool getSelection(std::int32_t& from, std::int32_t& to) override
    {
        from = start;
        to = end;
        return true;
    }
    bool getSelectedText(String& out) override
    {
        if (end <= start)
            return false;
        out.assign16(text.substr(start, end - start).c_str());
        return true;
    }
    void setCaret(std::int32_t position) override { start = end = position; }
    std::int32_t getSelectionStart() override { return start; }
    bool find(const char16_t* what, std::int32_t) override
    {
        ++searches;
        std::size_t at = text.find(what, end);
        if (at == std::u16string::npos && end != 0)
            at = text.find(what);
        if (at == std::u16string::npos)
            return false;
        setSelection(static_cast<std::int32_t>(at),
                     static_cast<std::int32_t>(at + std::char_traits<char16_t>::length(what)));
        return true;
    }
    bool editCommand(const char* name) override
    {
        commands.emplace_back(name);
        return true;
    }

    std::uint32_t count = 1;
    std::u16string text;
    std::int32_t start = 0, end = 0;
    UColor background;
    UFont font;
    int searches = 0;
    std::vector<std::string> commands;
};

// Makes a memory editor for every text editor view and keeps the last.
class MemoryEditors : public PlatformControlService
{
public:
    MemoryEditors() { PlatformControlService::install(this); }
    ~MemoryEditors() override
    {
        PlatformControlService::install(nullptr);
        forget();
    }
    MemoryEditors(const MemoryEditors&) = delete;
    MemoryEditors& operator=(const MemoryEditors&) = delete;

    IPlatformControl* createPlatformControl(UControl* view, const Rect&) override
    {
        if (!view->isTypeOf("UTextEditorView", true))
            return nullptr;
        forget();
        last = new MemoryTextEditor;
        last->addRef(); // kept by the test too
        return static_cast<IPlatformControl*>(last);
    }
    bool measurePlatformButton(UControl*, Rect&) override { return false; }
    void forget()
    {
        if (last)
            last->release();
        last = nullptr;
    }

    MemoryTextEditor* last = nullptr;
};

// Binds Control+F to Edit/Find, Control+Z to Edit/Undo and Control+K to a
// command of the editor's list; firing counts and answers fires.
class TestCommandKeys : public CommandKeys
{
public:
    TestCommandKeys() { setCommandKeys(this); }
    ~TestCommandKeys() override { setCommandKeys(nullptr); }
    TestCommandKeys(const TestCommandKeys&) = delete;
    TestCommandKeys& operator=(const TestCommandKeys&) = delete;

    bool isBound(const char* category, const char* name, const UKeyCode& key) override
    {
        if (!(key.modifiers & UKeyCode::kControl))
            return false;
        const std::string command = std::string(category) + "/" + name;
        return (command == "Edit/Find" && key.character == u'f') ||
               (command == "Edit/Undo" && key.character == u'z') ||
               (command == "Tools/Macro" && key.character == u'k');
    }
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
    MemoryEditors editors;
    ViewTestHost host(300, 200);
    SharedRef<UTextEditorBuffer> buffer(new UTextEditorBuffer(false));
    buffer->setText(String("one\r\ntwo"));
    buffer->setCursor(4);
    auto* view = host.add(new UTextEditorView(Rect(0, 0, 300, 200), buffer.get(), 0));
    ASSERT_NE(editors.last, nullptr);
    EXPECT_EQ(buffer->getView(), view);
    EXPECT_EQ(editors.last->text, u"one\ntwo") << "stray CR do not come back";
    EXPECT_EQ(editors.last->start, 4);

    ValueRecorder edits;
    view->getValueObject()->setTarget(&edits, 0, false);
    editors.last->text = u"uno \u00E9";
    editors.last->setCaret(2);
    view->editorToValue();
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
    view->getValueObject()->setTarget(nullptr, 0, false);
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
        EXPECT_EQ(text.equals16(u"detach"), c.onDetach) << c.style;
        view->release();
    }
}

TEST(TextEditorView, FindingKeepsTheSearchAndTellsWhenNothingIsFound)
{
    MemoryEditors editors;
    ViewTestHost host(300, 200);
    auto* view = host.add(new UTextEditorView(Rect(0, 0, 300, 200), 0));
    const AlertFunction previous = getAlertFunction();
    setAlertFunction(recordAlert);
    alerts().clear();

    // Nothing to search for: no search, no alert.
    EXPECT_FALSE(view->findNext());
    EXPECT_EQ(editors.last->searches, 0);
    EXPECT_TRUE(alerts().empty());

    view->setText(String(u"alpha beta\nbeta"));
    EXPECT_FALSE(view->find(u"beta", UTextEditorView::kWholeWord)) << "find answers false even on a hit";
    EXPECT_EQ(view->getFindFlags(), UTextEditorView::kWholeWord);
    std::int32_t start = 0, end = 0;
    ASSERT_TRUE(view->getSelection(start, end));
    EXPECT_EQ(start, 6);
    view->findNext();
    ASSERT_TRUE(view->getSelection(start, end));
    EXPECT_EQ(start, 11);
    String selected;
    ASSERT_TRUE(view->getSelectedText(selected));
    EXPECT_TRUE(selected.equals16(u"beta"));
    view->selectCaretLine();
    ASSERT_TRUE(view->getSelectedText(selected));
    EXPECT_TRUE(selected.equals16(u"beta"));
    EXPECT_TRUE(alerts().empty());

    view->find(u"gamma", 0);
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
    value->release();

    // Find fires its command and never reaches the editor.
    UKeyCode find = controlKey(u'f');
    EXPECT_TRUE(view->onKeyDown(find));
    EXPECT_EQ(keys.fired, 1);
    // So does a command of the editor's own list, once listed.
    UKeyCode macro = controlKey(u'k');
    EXPECT_FALSE(view->onKeyDown(macro));
    UTextEditorView::addCommand("Tools", "Macro");
    EXPECT_TRUE(view->onKeyDown(macro));
    EXPECT_EQ(keys.fired, 2);
    // A bound command that does not run leaves the key to the editor.
    keys.fires = false;
    EXPECT_FALSE(view->onKeyDown(find));
    keys.fires = true;

    // The edit commands run in the editor.
    UKeyCode undo = controlKey(u'z');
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
    auto* typing =
        host.add(new UTextEditorView(Rect(0, 0, 150, 200), value.get(), UTextEditorView::kTypingMessages));
    auto* quiet = host.add(new UTextEditorView(Rect(150, 0, 300, 200), value.get(), 0));
    UKeyCode key;
    key.character = u'a';
    EXPECT_FALSE(typing->onKeyDown(key));
    EXPECT_FALSE(quiet->onKeyDown(key));
    ASSERT_EQ(target.views.size(), 1u);
    EXPECT_EQ(target.views[0], typing);
    value->setTarget(nullptr, 0, false);
}

TEST(TextEditorView, WithoutANativeEditorItDoesNothing)
{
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
    UView* made = top->isTypeOf("UTextEditorView", true) ? top : top->getFirstSubView();
    ASSERT_TRUE(made && made->isTypeOf("UTextEditorView", true));
    auto* view = static_cast<UTextEditorView*>(made);
    EXPECT_EQ(view->getStyleFlags(),
              UTextEditorView::kBorder | UTextEditorView::kWordWrap | UTextEditorView::kCommitOnFocusLoss);
    ASSERT_NE(editors.last, nullptr);
    EXPECT_EQ(editors.last->background.toColorRef(), RGB(0xFF, 0x80, 0x00));
    EXPECT_NE(view->getBuffer(), nullptr) << "without a value it edits a text of its own";
}
