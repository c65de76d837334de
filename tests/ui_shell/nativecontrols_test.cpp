// The native controls of the framework's controls in real native windows:
// the platform's windows in memory, the real event handler, input injected
// through the platform.

#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "platform/win32.h"
#include "platform/win32/richedit.h"
#include "platform/win32/user32input.h"
#include "shelltestenvironment.h"
#include "tests/platform/dialogscript.h"
#include "ui/controls/iplatformtextedit.h"
#include "ui/controls/iplatformtexteditor.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/uplatformcheckbox.h"
#include "ui/controls/uscrollbar.h"
#include "ui/controls/utextbutton.h"
#include "ui/controls/utextedit.h"
#include "ui/controls/utexteditorbuffer.h"
#include "ui/controls/utexteditorview.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/mscontrol.h"
#include "ui/shell/mstextedit.h"
#include "ui/shell/mstexteditorview.h"
#include "ui/shell/standardbutton.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umodaldialog.h"
#include "ui/shell/upanel.h"
#include "ui/shell/ustandarddialog.h"
#include "ui/shell/winglobal.h"
#include "ui/values/uintvalue.h"
#include "ui/values/uscrollvalue.h"
#include "ui/values/viewdesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using dialogscript::Script;

namespace
{
// A stand-in for the view class whose native control this is, known to the
// platform by its class name.
class UPlatformProgressBar : public UPlatformControl
{
public:
    DECLARE_CLASS_NAMES(UPlatformProgressBar, UPlatformControl)
    UPlatformProgressBar(const Rect& frame, UValue* value, std::uint32_t style)
        : UPlatformControl(frame, nullptr, value, style)
    {
    }
};

// Counts the edits reported to it.
class EditCounter : public CmObject
{
public:
    void updateFrom(CmObject*, std::int32_t) override { ++edits; }
    int edits = 0;
};

// A panel that keeps the names of the messages it receives.
class RecordingPanel : public UPanel
{
public:
    using UPanel::UPanel;
    std::int32_t receiveMessage(FMessage* message) override
    {
        received.emplace_back(message->getName());
        return UPanel::receiveMessage(message);
    }
    std::vector<std::string> received;
};

HWND nativeOf(UPlatformControl* control)
{
    auto* native = control ? dynamic_cast<MsControl*>(control->getNativeControl()) : nullptr;
    return native ? native->getHandle() : nullptr;
}

POINT pointIn(HWND window, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
}

POINT centreOf(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    return pointIn(window, r.right / 2, r.bottom / 2);
}

void pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

Script::Step clickOn(std::function<HWND()> target)
{
    return [target] { win32::injectClick(centreOf(target())); };
}

class NativeControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        controller.emplace(1);
        UScheme::createApplicationSchemes();
        previousMaker = UStandardDialog::setStandardButtonMaker(makeStandardButton);
    }
    void TearDown() override
    {
        UStandardDialog::setStandardButtonMaker(previousMaker);
        UScheme::setActive(nullptr);
        UScheme::releaseApplicationSchemes();
        controller.reset();
    }

    OneTimeProcedure::IsolatedLists procedures;
    std::optional<UController> controller;
    UStandardDialog::ButtonMaker previousMaker = nullptr;
};

// The dialog being run, for the steps of its loop.
UModalDialog* runningDialog()
{
    return static_cast<UModalDialog*>(UDesktop::get()->findWindowByType(UWindow::kModalDialog));
}

HWND buttonOfRunningDialog(std::int32_t tag)
{
    return nativeOf(static_cast<UPlatformControl*>(UModalDialog::findControlByTag(runningDialog(), tag)));
}
} // namespace

// The first run leaves a picture of the dialog, Upload.png, in the test's
// working folder (the build folder).
TEST_F(NativeControls, AStandardDialogGetsNativeButtonsThatTheMouseAndEnterPress)
{
    struct Case
    {
        const char* what;
        Script::Step press;
        bool cancelled;
    };
    const Case cases[] = {
        {"a click on OK", clickOn([] { return buttonOfRunningDialog(UStandardDialog::kOkTag); }), false},
        {"Enter", dialogscript::key(VK_RETURN), false},
        {"a click on Cancel", clickOn([] { return buttonOfRunningDialog(UStandardDialog::kCancelTag); }),
         true},
    };
    for (const Case& c : cases)
    {
        auto* dialog = new UStandardDialog(new UView(Rect(0, 0, 240, 60)), 0, true, u"Upload", nullptr, nullptr);
        std::string classes;
        Script script({[&]
                       {
                           // Both buttons are native push buttons, OK the default one.
                           for (std::int32_t tag : {UStandardDialog::kOkTag, UStandardDialog::kCancelTag})
                           {
                               UControl* button = UModalDialog::findControlByTag(runningDialog(), tag);
                               classes += button ? button->className() : "none";
                               classes += ' ';
                           }
                           const auto style = static_cast<DWORD>(
                               GetWindowLongW(buttonOfRunningDialog(UStandardDialog::kOkTag), GWL_STYLE));
                           if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                               classes += "default";
                       },
                       c.press});
        if (&c == &cases[0])
            setenv("QF_SCREENSHOT_DIR", ".", 1);
        dialog->runModal();
        unsetenv("QF_SCREENSHOT_DIR");
        EXPECT_TRUE(script.finished()) << c.what;
        EXPECT_EQ(classes, "UTextButton UTextButton default") << c.what;
        EXPECT_EQ(dialog->isCancelled(), c.cancelled) << c.what;
        dialog->release();
    }
}

TEST_F(NativeControls, EnterPressesTheDefaultButtonOnlyWhileItIsEnabled)
{
    for (const bool enabled : {true, false})
    {
        auto* dialog = new UModalDialog(Rect(200, 200, 460, 300), 0, u"Default");
        auto* value = new UIntValue(0, 1);
        value->setEnabled(enabled);
        auto* button = new UTextButton(Rect(160, 60, 240, 84), value, u"Go", 0);
        dialog->addView(button);
        dialog->setDefaultButton(button);
        EditCounter counter;
        button->setTarget(&counter, 1);
        std::int32_t afterEnter = -1;
        Script script({dialogscript::key(VK_RETURN), [&] { afterEnter = value->getValue(); },
                       dialogscript::key(VK_ESCAPE)});
        dialog->runModal();
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(afterEnter, enabled ? 1 : 0) << "enabled " << enabled;
        EXPECT_EQ(counter.edits, enabled ? 1 : 0) << "enabled " << enabled;
        dialog->release();
        value->release();
    }
}

TEST_F(NativeControls, AClickTogglesACheckBoxAndSwitchesARadioButtonOn)
{
    auto* dialog = new UModalDialog(Rect(200, 200, 460, 320), 0, u"Choices");
    auto* checked = new UIntValue(0, 1);
    auto* chosen = new UIntValue(0, 1);
    auto* box = new UPlatformCheckBox(Rect(20, 20, 150, 40), checked, u"Verify");
    auto* radio = new UPlatformRadioButton(Rect(20, 60, 150, 80), chosen, u"Port A");
    dialog->addView(box);
    dialog->addView(radio);
    EditCounter counter;
    box->setTarget(&counter, 1);
    std::vector<std::int32_t> seen;
    auto record = [&]
    {
        seen.push_back(checked->getValue());
        seen.push_back(SendMessageW(nativeOf(box), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
        seen.push_back(chosen->getValue());
    };
    Script script({clickOn([&] { return nativeOf(box); }),
                   [&]
                   {
                       record();
                       win32::injectClick(centreOf(nativeOf(box)));
                       win32::injectClick(centreOf(nativeOf(radio)));
                   },
                   [&]
                   {
                       record();
                       win32::injectClick(centreOf(nativeOf(radio)));
                   },
                   [&] { record(); }, dialogscript::key(VK_ESCAPE)});
    dialog->runModal();
    EXPECT_TRUE(script.finished());
    // Value of the box, the native box's check, the radio button's value.
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 1, 0, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(counter.edits, 2);
    dialog->release();
    checked->release();
    chosen->release();
}

TEST_F(NativeControls, AScrollBarSpansItsRangeWithItsPageAndIsDisabledWhileTheRangeIsEmpty)
{
    auto* value = new UScrollValue;
    value->setLineStep(2);
    value->setPageStep(10);
    auto* panel = new RecordingPanel(Rect(300, 300, 500, 500), 0, u"Scroll");
    auto* bar = new UScrollBar(Rect(10, 10, 20, 160), UScrollBar::kVertical, value);
    panel->addView(bar);
    panel->show();
    pump();
    HWND native = nativeOf(bar);
    ASSERT_TRUE(native);
    const std::int32_t width = UScheme::getDefault()->getMetric(UScheme::kScrollBarWidth);
    const POINT downArrow = pointIn(native, width / 2, 150 - width / 2);

    // Nothing to scroll: the arrows take no click.
    panel->received.clear();
    win32::injectClick(downArrow);
    pump();
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_TRUE(panel->received.empty());

    value->setVisibleSize(10);
    value->setMax(50);
    UpdateHandler::instance()->deliverDeferred(nullptr);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(native, SB_CTL, &info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 59);
    EXPECT_EQ(info.nPage, 10u);

    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::int32_t expected;
    };
    auto scroll = [panel, native](WORD code)
    {
        return [panel, native, code]
        {
            SendMessageW(panel->getPlatformHandle(), WM_VSCROLL, MAKEWPARAM(code, 0),
                         reinterpret_cast<LPARAM>(native));
            SendMessageW(panel->getPlatformHandle(), WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0),
                         reinterpret_cast<LPARAM>(native));
        };
    };
    const Case cases[] = {
        {"the down arrow", [&] { win32::injectClick(downArrow); }, 2},
        {"the track below the thumb", [&] { win32::injectClick(pointIn(native, width / 2, 140 - width)); },
         12},
        {"the bottom", scroll(SB_BOTTOM), 50},
        {"a line past the end", scroll(SB_LINEDOWN), 50},
        {"the top", scroll(SB_TOP), 0},
        {"a line before the start", scroll(SB_LINEUP), 0},
    };
    for (const Case& c : cases)
    {
        panel->received.clear();
        c.act();
        pump();
        EXPECT_EQ(value->getValue(), c.expected) << c.what;
        EXPECT_EQ(panel->received, (std::vector<std::string>{"VerticalScroll", "ScrollDone"})) << c.what;
        info.fMask = SIF_POS;
        ASSERT_TRUE(GetScrollInfo(native, SB_CTL, &info));
        EXPECT_EQ(info.nPos, c.expected) << c.what;
    }

    // Dragging the thumb follows the track position.
    value->setValue(0);
    UpdateHandler::instance()->deliverDeferred(nullptr);
    const POINT thumb = pointIn(native, width / 2, width + 2);
    win32::injectMouseButton(thumb, win32::MouseButton::Left, true);
    pump();
    win32::injectMouseMove(POINT{thumb.x, thumb.y + 40});
    pump();
    const std::int32_t dragged = value->getValue();
    EXPECT_GT(dragged, 0);
    win32::injectMouseButton(POINT{thumb.x, thumb.y + 40}, win32::MouseButton::Left, false);
    pump();
    EXPECT_EQ(value->getValue(), dragged);

    // An empty range again disables the bar.
    value->setMax(0);
    UpdateHandler::instance()->deliverDeferred(nullptr);
    win32::injectClick(downArrow);
    pump();
    EXPECT_EQ(value->getValue(), 0);

    // Scroll notifications of windows that are no native control of the panel are not taken.
    panel->received.clear();
    SendMessageW(panel->getPlatformHandle(), WM_VSCROLL, SB_BOTTOM,
                 reinterpret_cast<LPARAM>(panel->getPlatformHandle()));
    EXPECT_TRUE(panel->received.empty());
    panel->closeNow();
    value->release();
}

// Without a visible size (no page) the thumb still goes all the way: dragged
// past the end of the track it reaches the value's maximum, also for a value
// of only 0 and 1.
TEST_F(NativeControls, AScrollBarWithoutPageIsDraggedToTheMaximum)
{
    for (const std::int32_t maximum : {50, 1})
    {
        SCOPED_TRACE(maximum);
        auto* value = new UScrollValue;
        value->setMax(maximum);
        auto* panel = new RecordingPanel(Rect(300, 300, 500, 500), 0, u"Scroll");
        auto* bar = new UScrollBar(Rect(10, 10, 20, 160), UScrollBar::kVertical, value);
        panel->addView(bar);
        panel->show();
        pump();
        HWND native = nativeOf(bar);
        ASSERT_TRUE(native);
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(native, SB_CTL, &info));
        EXPECT_EQ(info.nMax, maximum);
        EXPECT_EQ(info.nPage, 0u);

        // The thumb lies just below the arrow at the top, as long as the arrow.
        RECT client{};
        GetClientRect(native, &client);
        const int arrow = std::min<int>(client.right, client.bottom / 2);
        const POINT thumb = pointIn(native, client.right / 2, arrow + 2);
        panel->received.clear();
        win32::injectMouseButton(thumb, win32::MouseButton::Left, true);
        pump();
        const POINT past = pointIn(native, client.right / 2, client.bottom + 40);
        win32::injectMouseMove(past);
        pump();
        win32::injectMouseButton(past, win32::MouseButton::Left, false);
        pump();
        EXPECT_EQ(value->getValue(), maximum);
        EXPECT_EQ(panel->received, (std::vector<std::string>{"VerticalScroll", "ScrollDone"}));
        panel->closeNow();
        value->release();
    }
}

TEST_F(NativeControls, AProgressBarShowsTheValueInRoundedPercentOrStepsAsAMarquee)
{
    auto* panel = new UPanel(Rect(300, 300, 500, 400), 0, u"Progress");
    auto* value = new UIntValue(0, 1000);
    auto* bar = new UPlatformProgressBar(Rect(10, 10, 190, 30), value, 0);
    auto* marquee = new UPlatformProgressBar(Rect(10, 40, 190, 60), value, 0x4);
    panel->addView(bar);
    panel->addView(marquee);
    panel->show();
    pump();
    HWND native = nativeOf(bar);
    ASSERT_TRUE(native);
    EXPECT_EQ(GetWindowLongW(nativeOf(marquee), GWL_STYLE) & PBS_MARQUEE, static_cast<LONG>(PBS_MARQUEE));
    const LRESULT marqueeStart = SendMessageW(nativeOf(marquee), PBM_GETPOS, 0, 0);
    struct Case
    {
        std::int32_t value;
        LRESULT position;
    };
    const Case cases[] = {{994, 99}, {995, 100}, {4, 0}, {1000, 100}, {0, 0}};
    for (const Case& c : cases)
    {
        value->setValue(c.value);
        UpdateHandler::instance()->deliverDeferred(nullptr);
        EXPECT_EQ(SendMessageW(native, PBM_GETPOS, 0, 0), c.position) << c.value;
    }
    EXPECT_NE(SendMessageW(nativeOf(marquee), PBM_GETPOS, 0, 0), marqueeStart)
        << "each change steps the marquee";
    panel->closeNow();
    value->release();
}

TEST_F(NativeControls, TheTextEditorFindsOnceRoundAndKnowsItsEditCommands)
{
    MsTextEditorView::loadRichEdit();
    auto* panel = new UPanel(Rect(300, 300, 600, 500), 0, u"Editor");
    auto* view = new UTextEditorView(Rect(0, 0, 300, 200), 0);
    panel->addView(view);
    panel->show();
    pump();
    QueryPtr<IPlatformTextEditor> editor(view->getNativeControl());
    ASSERT_TRUE(editor);
    EXPECT_EQ(std::u16string(u"RichEdit20W"),
              [&]
              {
                  WCHAR name[32] = {};
                  GetClassNameW(nativeOf(view), name, 32);
                  return std::u16string(name);
              }());

    editor->setText(String(u"alpha beta\nAlpha gamma\nbeta"));
    String text;
    editor->getText(text);
    EXPECT_EQ(std::u16string(text.text16()), u"alpha beta\nAlpha gamma\nbeta");
    editor->setCaret(0);
    std::int32_t start = 0, end = 0;
    struct Find
    {
        const char16_t* what;
        std::int32_t flags;
        bool found;
        std::int32_t start, end;
    };
    const Find finds[] = {
        {u"alpha", 0, true, 0, 5},
        {u"alpha", 0, true, 11, 16},                             // any case
        {u"alpha", 0, true, 0, 5},                               // round to the start, once
        {u"alpha", IPlatformTextEditor::kMatchCase, true, 0, 5}, // the only one in this case
        {u"zeta", 0, false, 0, 5},                               // the selection stays
        {u"bet", IPlatformTextEditor::kWholeWord, false, 0, 5},
        {u"beta", IPlatformTextEditor::kWholeWord, true, 6, 10},
    };
    for (const Find& f : finds)
    {
        EXPECT_EQ(editor->find(f.what, f.flags), f.found) << std::string(String(f.what).text8());
        ASSERT_TRUE(editor->getSelection(start, end));
        EXPECT_EQ(start, f.start) << std::string(String(f.what).text8());
        EXPECT_EQ(end, f.end) << std::string(String(f.what).text8());
    }

    // Lines are selected without their line break; the last one to the end.
    editor->selectLine(1);
    ASSERT_TRUE(editor->getSelectedText(text));
    EXPECT_EQ(std::u16string(text.text16()), u"Alpha gamma");
    editor->selectLine(2);
    ASSERT_TRUE(editor->getSelectedText(text));
    EXPECT_EQ(std::u16string(text.text16()), u"beta");
    EXPECT_EQ(editor->lineFromChar(12), 1);

    struct Command
    {
        const char* name;
        bool known;
        std::int32_t start, end;
    };
    const Command commands[] = {
        {"Select All", true, 0, 27}, {"Copy", true, 0, 27},     {"Select None", true, 27, 27},
        {"Paste", true, 54, 54},     {"Undo", true, 27, 27},    {"Redo", true, 54, 54},
        {"Cut", true, 54, 54},       {"Delete", false, 54, 54}, {"select all", false, 54, 54},
    };
    for (const Command& c : commands)
    {
        EXPECT_EQ(editor->editCommand(c.name), c.known) << c.name;
        ASSERT_TRUE(editor->getSelection(start, end));
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
    }
    EXPECT_EQ(editor->getTextLength(), 54);
    String none;
    editor->setSelection(3, 3);
    EXPECT_FALSE(editor->getSelectedText(none));
    panel->closeNow();
    MsTextEditorView::freeRichEdit();
}

TEST_F(NativeControls, WithoutTheRichEditLibraryTheEditorIsAPlainEditWithItsLineEnds)
{
    MsTextEditorView::freeRichEdit();
    auto* panel = new UPanel(Rect(300, 300, 600, 500), 0, u"Plain");
    auto* view =
        new UTextEditorView(Rect(0, 0, 300, 200), MsTextEditorView::kBorder | MsTextEditorView::kWordWrap);
    panel->addView(view);
    panel->show();
    pump();
    HWND native = nativeOf(view);
    ASSERT_TRUE(native);
    WCHAR name[32] = {};
    GetClassNameW(native, name, 32);
    EXPECT_EQ(std::u16string(name), u"EDIT");
    const auto style = static_cast<DWORD>(GetWindowLongW(native, GWL_STYLE));
    EXPECT_EQ(style & (ES_MULTILINE | WS_VSCROLL | WS_HSCROLL), ES_MULTILINE | WS_VSCROLL);
    EXPECT_TRUE(GetWindowLongW(native, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);

    QueryPtr<IPlatformTextEditor> editor(view->getNativeControl());
    ASSERT_TRUE(editor);
    editor->setText(String(u"one\r\ntwo\nthree"));
    WCHAR raw[64] = {};
    GetWindowTextW(native, raw, 64);
    EXPECT_EQ(std::u16string(raw), u"one\r\ntwo\r\nthree");
    String text;
    editor->getText(text);
    EXPECT_EQ(std::u16string(text.text16()), u"one\ntwo\nthree");
    panel->closeNow();
}

TEST_F(NativeControls, AnInPlaceFieldTakesTheEditsAlignmentColoursAndFocusAndTypesKeypadDigits)
{
    auto* panel = new UPanel(Rect(300, 300, 600, 420), 0, u"Field");
    auto* edit = new UTextEdit(Rect(10, 10, 210, 30), 0, u"Studio", nullptr);
    panel->addView(edit);
    panel->show();
    pump();
    PlatformControlService* service = PlatformControlService::get();
    ASSERT_TRUE(service);

    struct Case
    {
        std::uint8_t align;
        DWORD style;
    };
    // Right wins over left; neither centres.
    const Case cases[] = {{0x2 | 0x1, ES_RIGHT}, {0x2, ES_RIGHT}, {0x1, ES_LEFT}, {0, ES_CENTER}};
    for (const Case& c : cases)
    {
        edit->setTextAlign(c.align);
        IPlatformTextEdit* field = service->createPlatformTextEdit(edit, Rect(10, 10, 210, 30));
        ASSERT_TRUE(field);
        auto* native = static_cast<MsTextEdit*>(field);
        const auto style = static_cast<DWORD>(GetWindowLongW(native->getHandle(), GWL_STYLE));
        EXPECT_EQ(style & (ES_RIGHT | ES_CENTER), c.style) << int(c.align);
        field->release();
    }

    edit->setTextAlign(0x1);
    IPlatformTextEdit* field = service->createPlatformTextEdit(edit, Rect(10, 10, 210, 30));
    ASSERT_TRUE(field);
    HWND handle = static_cast<MsTextEdit*>(field)->getHandle();
    EXPECT_EQ(GetFocus(), handle);
    String text;
    field->getText(text);
    EXPECT_EQ(std::u16string(text.text16()), u"Studio");
    std::int32_t start = -1, end = -1;
    ASSERT_TRUE(field->getSelection(start, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);

    // The parent answers the field's colours: the edit's font colour on its brush.
    HDC dc = CreateCompatibleDC(nullptr);
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(panel->getPlatformHandle(), WM_CTLCOLOREDIT,
                                                             reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(handle)));
    EXPECT_TRUE(brush);
    EXPECT_EQ(GetBkColor(dc), edit->getStyle()->getColor().toColorRef());
    EXPECT_NE(GetTextColor(dc), GetBkColor(dc));
    DeleteDC(dc);

    // The keypad's End and Left with NumLock off type 1 and 4; the arrow keys move.
    for (const auto& [key, keypad] :
         {std::pair{VK_END, true}, std::pair{VK_HOME, false}, std::pair{VK_LEFT, true},
          std::pair{VK_RIGHT, false}, std::pair{VK_NEXT, true}})
    {
        win32::injectKey(key, true, {}, keypad);
        win32::injectKey(key, false, {}, keypad);
        pump();
    }
    field->getText(text);
    EXPECT_EQ(std::u16string(text.text16()), u"413");
    field->release();
    EXPECT_FALSE(IsWindow(handle)) << "releasing the field closes it";
    panel->closeNow();
}

namespace
{
// A text edit that counts the key presses it is offered.
class CountingEdit : public UTextEdit
{
public:
    using UTextEdit::UTextEdit;
    bool onKeyDown(UKeyCode& key) override
    {
        ++offered;
        return UTextEdit::onKeyDown(key);
    }
    int offered = 0;
};

// A global key handler that counts the presses the controller is offered.
class KeyCounter : public IKeyHandler
{
public:
    bool onKeyDown(const UKeyCode&) override
    {
        ++downs;
        return false;
    }
    bool onKeyUp(const UKeyCode&) override { return false; }
    int downs = 0;
};

// Presses and releases a key that types text, as the keyboard does.
void typeKey(int virtualKey, const std::u16string& text = {})
{
    win32::injectKey(virtualKey, true, text);
    win32::injectKey(virtualKey, false, text);
}

// What the program's loop does with what is waiting.
void processWaiting(UController& controller)
{
    IPlatformEventHandler* handler = controller.getEventHandler();
    while (handler->hasPendingEvents())
        handler->processMessage();
}

std::u16string textOf(UValue* value)
{
    String text;
    value->toString(text);
    return text.text16();
}
} // namespace

// A key typed into the open native field goes to the field, and the edit
// hears it once, from the field: the program's loop does not offer it to
// the framework first. The edit's own keys still end the edit or move on.
TEST_F(NativeControls, KeysTypedIntoAnOpenFieldReachTheEditOnceThroughTheField)
{
    auto* panel = new UPanel(Rect(300, 300, 600, 420), UWindow::kKeyboardNavigation, u"Fields");
    auto* first = new CountingEdit(Rect(10, 10, 210, 30), 0, u"Studio", nullptr);
    auto* second = new CountingEdit(Rect(10, 40, 210, 60), 0, u"Port", nullptr);
    panel->addView(first);
    panel->addView(second);
    panel->show();
    pump();
    KeyCounter counter;
    controller->addKeyHandler(&counter);

    first->takeFocus();
    ASSERT_TRUE(first->getNativeField());
    EXPECT_EQ(first->getEditField(), nullptr);
    typeKey('A', u"a");
    typeKey('B', u"b");
    processWaiting(*controller);
    EXPECT_EQ(first->offered, 2);
    EXPECT_EQ(counter.downs, 0);
    String typed;
    first->getText(typed);
    EXPECT_EQ(std::u16string(typed.text16()), u"ab");

    // Tab leaves the field through the window's navigation: the changed
    // text is written and the next edit opens its field.
    typeKey(VK_TAB);
    processWaiting(*controller);
    EXPECT_FALSE(first->isEditing());
    EXPECT_EQ(textOf(first->getValueObject()), u"ab");
    ASSERT_TRUE(second->getNativeField());

    // Escape drops what was typed; Return writes it.
    typeKey('Z', u"z");
    typeKey(VK_ESCAPE);
    processWaiting(*controller);
    EXPECT_FALSE(second->isEditing());
    EXPECT_EQ(textOf(second->getValueObject()), u"Port");
    second->takeFocus();
    ASSERT_TRUE(second->getNativeField());
    typeKey('Q', u"q");
    typeKey(VK_RETURN);
    processWaiting(*controller);
    EXPECT_FALSE(second->isEditing());
    EXPECT_EQ(textOf(second->getValueObject()), u"q");
    EXPECT_EQ(counter.downs, 0);

    controller->removeKeyHandler(&counter);
    panel->closeNow();
}

namespace
{
// A text editor view that counts the key presses it is offered.
class CountingEditorView : public UTextEditorView
{
public:
    using UTextEditorView::UTextEditorView;
    bool onKeyDown(UKeyCode& key) override
    {
        ++offered;
        return UTextEditorView::onKeyDown(key);
    }
    int offered = 0;
};
} // namespace

// The multi-line editor gets its keys the same way: the view hears each once,
// from the editor, and its text reaches the buffer when the focus leaves.
TEST_F(NativeControls, TheTextEditorHearsItsKeysOnceAndCommitsOnFocusLoss)
{
    MsTextEditorView::loadRichEdit();
    SharedRef<UTextEditorBuffer> buffer(new UTextEditorBuffer(true));
    buffer->setText(String(u"hello"));
    auto* panel = new UPanel(Rect(300, 300, 600, 500), 0, u"Editor");
    auto* view =
        new CountingEditorView(Rect(0, 0, 300, 200), buffer.get(), UTextEditorView::kCommitOnFocusLoss);
    panel->addView(view);
    panel->show();
    pump();
    KeyCounter counter;
    controller->addKeyHandler(&counter);
    String text;
    QueryPtr<IPlatformTextEditor> editor(view->getNativeControl());
    ASSERT_TRUE(editor);
    editor->getText(text);
    EXPECT_EQ(std::u16string(text.text16()), u"hello");

    view->takeFocus();
    EXPECT_EQ(GetFocus(), nativeOf(view));
    typeKey('A', u"a");
    typeKey('B', u"b");
    processWaiting(*controller);
    EXPECT_EQ(view->offered, 2);
    EXPECT_EQ(counter.downs, 0);
    editor->getText(text);
    EXPECT_EQ(std::u16string(text.text16()), u"abhello");
    EXPECT_EQ(buffer->length(), 5) << "nothing is committed while typing";

    ViewDesktop::get().takeFocusView(nullptr);
    String committed;
    buffer->getText(committed);
    EXPECT_EQ(std::u16string(committed.text16()), u"abhello");
    EXPECT_EQ(buffer->getCursor(), 2);

    controller->removeKeyHandler(&counter);
    panel->closeNow();
    MsTextEditorView::freeRichEdit();
}

namespace
{
// A native window of a class of the test's own, outside every framework window.
HWND makeForeignWindow(HWND parent)
{
    static const ATOM registered = []
    {
        WNDCLASSEXW foreign{};
        foreign.cbSize = sizeof(foreign);
        foreign.lpfnWndProc = &DefWindowProcW;
        foreign.lpszClassName = u"ForeignTestWindow";
        return RegisterClassExW(&foreign);
    }();
    EXPECT_NE(registered, 0);
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    return CreateWindowExW(0, u"ForeignTestWindow", u"Foreign", style, 700, 300, 100, 60, parent, nullptr,
                           nullptr, nullptr);
}
} // namespace

// The framework hears a key once wherever it goes in one of its windows:
// from the message loop for the window itself, from the button's own
// procedure for its native button (the loop leaves the control's keys to
// it). A key for a native control the framework did not make, or for a
// window outside its windows, is not offered to it.
TEST_F(NativeControls, TheFrameworkHearsAKeyOnceAndOnlyInItsOwnWindows)
{
    auto* panel = new UPanel(Rect(300, 300, 600, 420), 0, u"Keys");
    auto* value = new UIntValue(0, 1);
    auto* button = new UTextButton(Rect(10, 10, 110, 34), value, u"Go", 0);
    panel->addView(button);
    panel->show();
    pump();
    const HWND panelWindow = panel->getPlatformHandle();
    const HWND foreignButton = CreateWindowExW(0, u"BUTTON", u"Foreign", WS_CHILD | WS_VISIBLE, 10, 50, 100,
                                               24, panelWindow, nullptr, nullptr, nullptr);
    const HWND foreignChild = makeForeignWindow(panelWindow);
    const HWND foreignWindow = makeForeignWindow(nullptr);
    KeyCounter counter;
    controller->addKeyHandler(&counter);

    struct Case
    {
        const char* what;
        HWND target;
        int heard;
    };
    const Case cases[] = {
        {"the panel's own window", panelWindow, 1},
        {"the framework's native button", nativeOf(button), 1},
        {"a child window inside the panel", foreignChild, 1},
        {"a native button the framework did not make", foreignButton, 0},
        {"a window outside the framework's windows", foreignWindow, 0},
    };
    for (const Case& c : cases)
    {
        counter.downs = 0;
        SetFocus(c.target);
        ASSERT_EQ(GetFocus(), c.target) << c.what;
        typeKey('A', u"a");
        processWaiting(*controller);
        EXPECT_EQ(counter.downs, c.heard) << c.what;
    }

    controller->removeKeyHandler(&counter);
    DestroyWindow(foreignWindow);
    panel->closeNow();
    value->release();
}

// A focused native button is pressed once by its keys: Space through the
// native button (its press and release make the click), Return through the
// framework's button, which takes it before the native one would see it.
// A check box inside a modal dialog takes Space in the framework, and the
// native box, which never saw the press, does not toggle it back.
TEST_F(NativeControls, SpaceAndReturnPressAFocusedNativeButtonOnce)
{
    auto* panel = new UPanel(Rect(300, 300, 600, 420), 0, u"Buttons");
    auto* pushed = new UIntValue(0, 1);
    auto* checked = new UIntValue(0, 1);
    auto* button = new UTextButton(Rect(10, 10, 110, 34), pushed, u"Go", 0);
    auto* box = new UPlatformCheckBox(Rect(10, 50, 150, 70), checked, u"Verify");
    panel->addView(button);
    panel->addView(box);
    panel->show();
    pump();
    EditCounter buttonEdits;
    EditCounter boxEdits;
    button->setTarget(&buttonEdits, 1);
    box->setTarget(&boxEdits, 1);

    struct Case
    {
        const char* what;
        UPlatformControl* control;
        int virtualKey;
        const char16_t* text;
        EditCounter* edits;
    };
    const Case cases[] = {
        {"Space on the button", button, VK_SPACE, u" ", &buttonEdits},
        {"Return on the button", button, VK_RETURN, u"\r", &buttonEdits},
        {"Space on the check box", box, VK_SPACE, u" ", &boxEdits},
    };
    for (const Case& c : cases)
    {
        c.control->getValueObject()->setValue(0);
        buttonEdits.edits = 0;
        boxEdits.edits = 0;
        c.control->takeFocus();
        ASSERT_EQ(GetFocus(), nativeOf(c.control)) << c.what;
        typeKey(c.virtualKey, c.text);
        processWaiting(*controller);
        EXPECT_EQ(c.edits->edits, 1) << c.what;
        EXPECT_EQ(buttonEdits.edits + boxEdits.edits, 1) << c.what;
        EXPECT_EQ(c.control->getValueObject()->getValue(), 1) << c.what;
    }
    panel->closeNow();

    auto* dialog = new UModalDialog(Rect(200, 200, 460, 320), 0, u"Choices");
    auto* inDialog = new UPlatformCheckBox(Rect(20, 20, 150, 40), checked, u"Verify");
    dialog->addView(inDialog);
    checked->setValue(0);
    std::int32_t afterSpace = -1;
    std::int32_t nativeCheck = -1;
    Script script({[&] { inDialog->takeFocus(); }, dialogscript::key(VK_SPACE),
                   [&]
                   {
                       afterSpace = checked->getValue();
                       nativeCheck =
                           static_cast<std::int32_t>(SendMessageW(nativeOf(inDialog), BM_GETCHECK, 0, 0));
                   },
                   // Closed directly: the keys go to the focused box.
                   [&] { dialog->close(); }});
    dialog->runModal();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(afterSpace, 1);
    EXPECT_EQ(nativeCheck, BST_CHECKED);
    dialog->release();
    pushed->release();
    checked->release();
}

// A window that loses the keyboard to another window (a dialog, an alert)
// and gets it back gives it to the native control that had it, which stays
// the desktop's focus view: Tab then goes on from there.
TEST_F(NativeControls, AWindowGivesTheKeyboardBackToItsControlWhenItHasItAgain)
{
    auto* panel = new UPanel(Rect(300, 300, 600, 420), 0, u"Buttons");
    auto* other = new UPanel(Rect(650, 300, 800, 420), 0, u"Other");
    auto* firstValue = new UIntValue(0, 1);
    auto* secondValue = new UIntValue(0, 1);
    auto* first = new UTextButton(Rect(10, 10, 110, 34), firstValue, u"First", 0);
    auto* second = new UTextButton(Rect(10, 50, 110, 74), secondValue, u"Browse...", 0);
    panel->addView(first);
    panel->addView(second);
    panel->show();
    other->show();
    pump();
    const HWND window = panel->getPlatformHandle();

    struct Case
    {
        const char* what;
        std::function<void()> away;
        std::function<void()> back;
    };
    const Case cases[] = {
        {"another window active, then this one", [&] { SetActiveWindow(other->getPlatformHandle()); },
         [&] { SetActiveWindow(window); }},
        {"disabled under a dialog, enabled, then given the keyboard",
         [&]
         {
             EnableWindow(window, FALSE);
             SetActiveWindow(other->getPlatformHandle());
         },
         [&]
         {
             EnableWindow(window, TRUE);
             SetActiveWindow(window);
             SetFocus(window);
         }},
        {"the window itself given the keyboard", [] {}, [&] { SetFocus(window); }},
    };
    for (const Case& c : cases)
    {
        SetActiveWindow(window);
        second->takeFocus();
        ASSERT_EQ(GetFocus(), nativeOf(second)) << c.what;
        c.away();
        pump();
        c.back();
        pump();
        EXPECT_EQ(UDesktop::get()->getFocusView(), second) << c.what;
        EXPECT_EQ(GetFocus(), nativeOf(second)) << c.what;
    }
    // A control disabled while it has the keyboard loses it for good.
    SetActiveWindow(window);
    second->takeFocus();
    EnableWindow(nativeOf(second), FALSE);
    pump();
    EXPECT_NE(UDesktop::get()->getFocusView(), second);
    EXPECT_EQ(panel->getFocusView(), nullptr);

    other->closeNow();
    panel->closeNow();
    firstValue->release();
    secondValue->release();
}

namespace
{
// A view that keeps the distances of the "Wheel" messages it hears and
// takes them when told to.
class WheelView : public UView
{
public:
    WheelView(const Rect& frame, bool taking) : UView(frame), taking(taking) {}
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (!message->isNamed("Wheel"))
            return UView::receiveMessage(message);
        distances.push_back(message->getInt("Distance"));
        return taking ? 1 : 0;
    }
    bool taking;
    std::vector<std::int64_t> distances;
};
} // namespace

// The wheel reaches the views under the mouse, deepest first, as "Wheel"
// with whole notches; over a native control it comes through the control's
// parent; a disabled window's views do not hear it.
TEST_F(NativeControls, TheWheelReachesTheViewsUnderTheMouseDeepestFirst)
{
    auto* panel = new UPanel(Rect(300, 300, 600, 420), 0, u"Wheel");
    auto* outer = new WheelView(Rect(0, 0, 300, 120), true);
    auto* inner = new WheelView(Rect(10, 10, 160, 60), true);
    auto* value = new UIntValue(0, 1);
    auto* button = new UTextButton(Rect(170, 10, 270, 34), value, u"Go", 0);
    outer->addView(inner);
    outer->addView(button);
    panel->addView(outer);
    panel->show();
    pump();
    const HWND panelWindow = panel->getPlatformHandle();

    struct Case
    {
        const char* what;
        POINT mouse; // in the panel
        HWND focus;
        int delta;
        bool innerTakes;
        bool disabled;
        std::vector<std::int64_t> innerHeard, outerHeard;
    };
    const Case cases[] = {
        {"two notches over the inner view", {20, 20}, panelWindow, 240, true, false, {2}, {}},
        {"a notch back", {20, 20}, panelWindow, -120, true, false, {-1}, {}},
        {"less than a notch", {20, 20}, panelWindow, 100, true, false, {0}, {}},
        {"the inner view lets it go", {20, 20}, panelWindow, 120, false, false, {1}, {1}},
        {"beside the inner view", {200, 90}, panelWindow, 120, true, false, {}, {1}},
        {"with the focus on the native button", {20, 20}, nativeOf(button), 120, true, false, {1}, {}},
        {"in a disabled window", {20, 20}, panelWindow, 120, true, true, {}, {}},
    };
    for (const Case& c : cases)
    {
        inner->distances.clear();
        outer->distances.clear();
        inner->taking = c.innerTakes;
        SetFocus(c.focus);
        win32::injectMouseMove(pointIn(panelWindow, c.mouse.x, c.mouse.y));
        processWaiting(*controller);
        ASSERT_EQ(UDesktop::get()->getMouseWindow(), panel) << c.what;
        panel->setEnabled(!c.disabled);
        win32::injectWheel(pointIn(panelWindow, c.mouse.x, c.mouse.y), c.delta);
        processWaiting(*controller);
        panel->setEnabled(true);
        EXPECT_EQ(inner->distances, c.innerHeard) << c.what;
        EXPECT_EQ(outer->distances, c.outerHeard) << c.what;
    }
    panel->closeNow();
    value->release();
}

// The mouse moving over a native control is over its window too, and the
// window hears that the mouse left when it goes outside (the frame's idle
// timer looks).
TEST_F(NativeControls, AWindowFollowsTheMouseOverItsNativeControlsAndHearsItLeave)
{
    auto* panel = new UPanel(Rect(300, 300, 600, 420), 0, u"Mouse");
    auto* value = new UIntValue(0, 1);
    auto* button = new UTextButton(Rect(10, 10, 110, 34), value, u"Go", 0);
    panel->addView(button);
    panel->show();
    pump();
    UDesktop* desktop = UDesktop::get();
    desktop->setMouseWindow(nullptr);

    win32::injectMouseMove(centreOf(nativeOf(button)));
    processWaiting(*controller);
    EXPECT_EQ(desktop->getMouseWindow(), panel);

    win32::injectMouseMove(POINT{900, 700});
    processWaiting(*controller);
    SendMessageW(getMainFrameWindow(), WM_TIMER, 1, 0);
    EXPECT_EQ(desktop->getMouseWindow(), nullptr);

    panel->closeNow();
    value->release();
}
