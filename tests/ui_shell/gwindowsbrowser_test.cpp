/*
 * Drives the windows browser, a list of the open windows with buttons that act on the selected
 * ones, as a window, as a dialog and inside an application. The helpers open it, select rows by
 * window and press a button by editing its named value; the outcome is read from the windows'
 * states and from the log of TestPlatformWindow. The list is remade at idle, so a test shows its
 * windows, runs idle and only then selects. Two tests exchange the test windows for real platform
 * windows, one to repaint after a close and one to measure screenshots. The cascade switch,
 * schemes, factories and environment variables are shared by the process and have to be put back
 * by the test that changes them.
 */
#include "base/onetimeprocedure.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "platform/win32.h"
#include "shelltestenvironment.h"
#include "tests/platform/inkbounds.h"
#include "tests/platform/pngpixel.h"
#include "tests/ui_values/pictureplaces.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/umatrixdef.h"
#include "ui/controls/umatrixview.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/gwindowsbrowser.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/onlinehelp.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/upanel.h"
#include "ui/values/uvalue.h"
#include "windowtest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
using WindowsBrowserTest = WindowTest;

// Gives null unless exactly one browser window is open, so a leftover window or a second one fails
// the caller's check. The cast relies on the class name: the controller of a
// "GWindowsBrowserWindow" is taken to be the browser's.
GWindowsBrowserController* openBrowser(UDesktop& desktop)
{
    openWindowsBrowser();
    std::vector<UWindow*> found;
    desktop.collectWindowsByClass("GWindowsBrowserWindow", found);
    if (found.size() != 1)
        return nullptr;
    return static_cast<GWindowsBrowserController*>(found[0]->getController());
}

// As its push button presses it.
void press(GWindowsBrowserController& browser, const char* name)
{
    // The name must exist in the controller, as the result is used unchecked. Editing the value to
    // its maximum, rather than just setting it, is what carries the press to the controller.
    UValue* button = browser.findValue(name);
    button->editIntValue(button->getMax());
}

// Rows are found through the browser's entries, so the list must already hold the windows. A
// window without an entry is passed over silently and leaves nothing selected for it; after
// showing new windows, run idle first.
void selectWindows(GWindowsBrowserController& browser, std::vector<UWindow*> windows)
{
    UMatrixView* list = browser.getList();
    list->deselectAll();
    for (UWindow* window : windows)
        for (std::size_t row = 0; row < browser.getEntries().size(); ++row)
            if (browser.getEntries()[row].window == window)
                list->selectRow(static_cast<std::int32_t>(row));
}

// Searches depth first and returns the first match: a child is tested before its own children, and
// those before its next sibling. The view passed in is not tested itself.
UView* findViewOfClass(UView* view, const char* name)
{
    for (UView* child : view->getSubViews())
    {
        if (child->isTypeOf(name, true))
            return child;
        if (UView* found = findViewOfClass(child, name))
            return found;
    }
    return nullptr;
}

// The window's platform window was activated since its log was cleared.
bool activated(UWindow* window)
{
    // The log keeps growing, so an activation from showing the window would count too; callers
    // clear it right before the action they test.
    const auto& log = TestPlatformWindow::of(window)->log;
    return std::find(log.begin(), log.end(), "activate") != log.end();
}

// The help button depends on whether a help object is installed, so this one need do no more than
// exist and report success.
class StandInHelp : public OnlineHelp
{
public:
    bool showHelp(const char*) override { return true; }
};

TEST_F(WindowsBrowserTest, ListsEveryWindowWithItsChildrenAndActsOnTheChosenOnes)
{
    auto* mixer = new UPanel(Rect(0, 0, 100, 80), UWindow::kMinimizeBox | UWindow::kMaximizeBox, u"Mixer");
    auto* meter = new UPanel(Rect(0, 0, 50, 40), UWindow::kMinimizeBox, u"Meter");
    auto* song = new UPanel(Rect(0, 0, 100, 80), UWindow::kMinimizeBox, u"Song");
    mixer->show();
    meter->show();
    song->show();
    mixer->addChildWindow(meter);

    GWindowsBrowserController* browser = openBrowser(desktop());
    ASSERT_NE(browser, nullptr);
    // The entries are read after idle has made the list. The lambda below holds them by reference
    // and so sees their present content at each call.
    idle();
    const auto& entries = browser->getEntries();
    auto depthOf = [&entries](UWindow* window)
    {
        for (const auto& entry : entries)
            if (entry.window == window)
                return entry.depth;
        // No entry has the depth -1, so an unlisted window cannot pass for one at the top level,
        // which has depth 0.
        return -1;
    };
    EXPECT_EQ(depthOf(mixer), 0);
    EXPECT_EQ(depthOf(meter), 1);
    EXPECT_EQ(depthOf(song), 0);

    // One selected maximized window is minimized as it is.
    mixer->setMaximizedState(true);
    UMatrixView* list = browser->getList();
    ASSERT_NE(list, nullptr);
    selectWindows(*browser, {mixer});
    press(*browser, "minimize");
    EXPECT_TRUE(mixer->isMinimized());
    // Nothing is selected anew here: the row chosen for "minimize" has to stay selected for
    // "restore" to find the same window.
    press(*browser, "restore");
    EXPECT_FALSE(mixer->isMinimized());

    // "Close Windows" with the mode "All" closes every window, the browser's too.
    browser->findValue("mode")->setValue(GWindowsBrowserController::kAll);
    press(*browser, "closeWindows");
    idle();
    EXPECT_EQ(desktop().getWindowCount(), 0);
}

// "Cascaded" takes the child windows along for the action only; the
// window manager's switch is as it was afterwards.
TEST_F(WindowsBrowserTest, CascadedModeMinimizesAndRestoresTheChildWindowsWithTheirParent)
{
    struct Case
    {
        const char* what;
        std::int32_t mode;
        bool switchBefore;
        std::int32_t childAfterMinimize;
    };
    // In the first case the switch is off and the mode is not cascaded, so the child stays normal.
    // In the second the mode alone takes the child along, and the switch must still read false
    // afterwards. In the third the switch alone does it, with the plain mode.
    const Case cases[] = {
        {"selected", GWindowsBrowserController::kSelected, false, UWindow::kNormal},
        {"cascaded", GWindowsBrowserController::kCascaded, false, UWindow::kMinimized},
        {"selected with the switch on", GWindowsBrowserController::kSelected, true, UWindow::kMinimized},
    };
    GWindowsBrowserController* browser = openBrowser(desktop());
    ASSERT_NE(browser, nullptr);
    for (const Case& c : cases)
    {
        // The switch is static and not tied to a window, so each case sets it anew before any
        // window is minimized.
        UWindow::setMinimizeChildrenWithParent(c.switchBefore);
        auto* mixer = new UPanel(Rect(0, 0, 100, 80), UWindow::kMinimizeBox, u"Mixer");
        auto* meter = new UPanel(Rect(0, 0, 50, 40), UWindow::kMinimizeBox, u"Meter");
        mixer->show();
        meter->show();
        mixer->addChildWindow(meter);
        // The browser was opened before the loop, so its list learns of this case's two panels
        // only here; without it selectWindows would find no row for the mixer.
        idle();
        browser->findValue("mode")->setValue(c.mode);
        selectWindows(*browser, {mixer});

        press(*browser, "minimize");
        EXPECT_TRUE(mixer->isMinimized()) << c.what;
        EXPECT_EQ(TestPlatformWindow::of(mixer)->state, UWindow::kMinimized) << c.what;
        EXPECT_EQ(meter->getState(), c.childAfterMinimize) << c.what;
        EXPECT_EQ(UWindow::getMinimizeChildrenWithParent(), c.switchBefore) << c.what;
        press(*browser, "restore");
        EXPECT_FALSE(mixer->isMinimized()) << c.what;
        EXPECT_EQ(TestPlatformWindow::of(mixer)->state, UWindow::kNormal) << c.what;
        // Where the child was never minimized, its state after "restore" says nothing about the
        // action.
        if (c.childAfterMinimize == UWindow::kMinimized)
        {
            EXPECT_FALSE(meter->isMinimized()) << c.what;
        }
        // The child is detached first, so each closeNow deals with a single window and the next
        // case starts with the browser alone.
        mixer->removeChildWindow(meter);
        meter->closeNow();
        mixer->closeNow();
    }
    // The switch outlives the fixture, and the last case leaves it on.
    UWindow::setMinimizeChildrenWithParent(false);
}

TEST_F(WindowsBrowserTest, ActivateBringsTheFirstSelectedWindowToTheFrontInEveryMode)
{
    auto* song = new UPanel(Rect(0, 0, 100, 80), UWindow::kMinimizeBox, u"Song");
    auto* mixer = new UPanel(Rect(0, 0, 100, 80), UWindow::kMinimizeBox, u"Mixer");
    song->show();
    mixer->show();
    GWindowsBrowserController* browser = openBrowser(desktop());
    ASSERT_NE(browser, nullptr);
    idle();
    for (std::int32_t mode : {GWindowsBrowserController::kSelected, GWindowsBrowserController::kAll})
    {
        // Starting from a minimized window makes "activate" prove two things, that it brings the
        // window forward and that it restores it. The second round needs this again, since the
        // first has restored it.
        song->setMinimizedState(true);
        browser->findValue("mode")->setValue(mode);
        selectWindows(*browser, {song});
        // Every log is emptied just before the press, so whatever is found afterwards comes from
        // this press. That is what lets the check below demand that no other window, the browser's
        // own included, was activated, even in the mode "All".
        for (UWindow* window : desktop().getWindows())
            TestPlatformWindow::of(window)->log.clear();
        press(*browser, "activate");
        EXPECT_TRUE(activated(song)) << "mode " << mode;
        for (UWindow* window : desktop().getWindows())
        {
            EXPECT_TRUE(window == song || !activated(window)) << "mode " << mode;
        }
        EXPECT_FALSE(song->isMinimized()) << "mode " << mode;
    }

    // A row activated in the list (double click, Return) brings its window
    // forward and the keyboard stays in the list.
    selectWindows(*browser, {mixer});
    TestPlatformWindow::of(mixer)->log.clear();
    // The row is activated directly through the matrix definition, without a mouse or key event;
    // the focus check then shows that activating the window did not take the keyboard from the
    // list.
    browser->getList()->getMatrixDef()->rowActivated(browser->getList()->getFirstSelected());
    EXPECT_TRUE(activated(mixer));
    EXPECT_EQ(desktop().getFocusView(), browser->getList());
    desktop().closeAll();
}

TEST_F(WindowsBrowserTest, TheDialogsOkActivatesTheFirstSelectedWindowAsItCloses)
{
    auto* song = new UPanel(Rect(0, 0, 100, 80), 0, u"Song");
    auto* mixer = new UPanel(Rect(0, 0, 100, 80), 0, u"Mixer");
    song->show();
    mixer->show();
    auto* dialog = new GWindowsBrowserDialog;
    dialog->show();
    GWindowsBrowserController* browser = dialog->getBrowser();
    ASSERT_NE(browser, nullptr);
    idle();
    ASSERT_NE(browser->getList(), nullptr);
    selectWindows(*browser, {song});
    // Showing the panel may have logged an activation already, which would hide an "ok" that does
    // nothing.
    TestPlatformWindow::of(song)->log.clear();
    press(*browser, "ok");
    // The dialog is gone from the desktop once idle has run. From here on its pointer serves for
    // comparison only, as the object may no longer exist.
    idle();
    EXPECT_TRUE(activated(song));
    EXPECT_FALSE(desktop().containsWindow(dialog));
    desktop().closeAll();
}

// The value "cascade" (no control of the built-in view carries it) is the
// window manager's cascade switch.
TEST_F(WindowsBrowserTest, TheCascadeValueSetsTheCascadeSwitch)
{
    GWindowsBrowserController* browser = openBrowser(desktop());
    ASSERT_NE(browser, nullptr);
    UValue* cascade = browser->findValue("cascade");
    ASSERT_NE(cascade, nullptr);
    ASSERT_EQ(cascade->getTag(), GWindowsBrowserController::kCascade);
    // Going through 1 and 0 twice checks the change in both directions, and ending on 0 leaves the
    // shared switch off for later tests.
    for (std::int32_t value : {1, 0, 1, 0})
    {
        cascade->editIntValue(value);
        EXPECT_EQ(UWindow::getMinimizeChildrenWithParent(), value == 1) << value;
    }
    desktop().closeAll();
}

// A window that closes while the browser is open is gone at once: its row
// is neither drawn nor acted on before the list is made again at idle.
TEST_F(WindowsBrowserTest, AWindowClosedUnderTheOpenBrowserIsNeitherShownNorActedOn)
{
    UScheme::createApplicationSchemes();
    // The test windows have to be uninstalled before the factory is exchanged, so that "previous"
    // holds what is in force without them. The end of the test undoes the control service, the
    // factory and the schemes in the reverse order.
    TestPlatformWindow::uninstall();
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());
    auto* song = new UPanel(Rect(400, 0, 500, 80), UWindow::kTitle | UWindow::kMinimizeBox, u"Song");
    song->show();
    GWindowsBrowserController* browser = openBrowser(desktop());
    ASSERT_NE(browser, nullptr);
    idle();
    UWindow* own = desktop().findWindowByController(browser);
    ASSERT_NE(own, nullptr);
    // The row number is kept from before the close, since the checks below ask for exactly this
    // outdated row. There must be no idle between the close and those checks, or the list would be
    // remade and the case would vanish.
    std::int32_t row = -1;
    for (std::size_t k = 0; k < browser->getEntries().size(); ++k)
        if (browser->getEntries()[k].window == song)
            row = static_cast<std::int32_t>(k);
    ASSERT_GE(row, 0);
    selectWindows(*browser, {song});

    // The only reference goes: the window is freed.
    song->closeNow();
    own->invalidateAll();
    MSG message{};
    // Dispatching lets the invalidated window paint while its list is still the old one. The limit
    // of 100 keeps a window that keeps posting messages from hanging the test.
    for (int i = 0; i < 100 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i)
        DispatchMessageW(&message);
    UMatrixDef* definition = browser->getList()->getMatrixDef();
    String text;
    EXPECT_FALSE(definition->getRowText(row, text));
    EXPECT_EQ(browser->windowAt(row), nullptr);
    definition->rowActivated(row);
    // The closed window's row was selected before the close, so both presses meet a selection
    // whose window is gone. "restore" with the mode "All" then goes through the entries instead of
    // the selection.
    press(*browser, "minimize");
    press(*browser, "activate");
    browser->findValue("mode")->setValue(GWindowsBrowserController::kAll);
    press(*browser, "restore");
    EXPECT_EQ(desktop().getWindows(), std::vector<UWindow*>{own});

    // Only now is the list made again; one row remains, the browser's own window.
    idle();
    EXPECT_EQ(browser->getList()->getRowCount(), 1);
    desktop().closeAll();
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
    UScheme::releaseApplicationSchemes();
}

TEST_F(WindowsBrowserTest, TheWindowOpensWhereItWasLeftAndKeepsItsSizeLimits)
{
    UScheme::createApplicationSchemes();
    // The defaults pool is shared by the process, so the stored position is written before the
    // first opening instead of being whatever an earlier test left there.
    FDefaultPool::instance().getDefaults("GWindowsBrowser", 0, true)->setInt64("XPos", -1);
    openWindowsBrowser();
    UWindow* first =
        desktop().findWindow([](UWindow* w) { return w->isTypeOf("GWindowsBrowserWindow", true); });
    ASSERT_NE(first, nullptr);
    Rect limits;
    first->getSizeLimits(limits);
    UScheme* scheme = first->getScheme();
    // The product is formed before the halving, so an odd result rounds down: a button width of 75
    // gives 225 / 2 = 112 and a minimum width of 224. With a margin of 10 and a button height of
    // 20 the minimum height is 70 + 120 = 190.
    const std::int32_t column = scheme->getMetric(UScheme::kButtonWidth) * 3 / 2;
    EXPECT_EQ(limits,
              Rect(2 * column,
                   7 * scheme->getMetric(UScheme::kMargin) + 6 * scheme->getMetric(UScheme::kButtonHeight),
                   1000, 1000));
    // The second window is a new object, so finding this position and size there shows that they
    // were stored when the first one closed.
    first->setPosition(Point(40, 60));
    first->setSize(Point(400, 420));
    first->closeNow();
    idle();

    openWindowsBrowser();
    UWindow* second =
        desktop().findWindow([](UWindow* w) { return w->isTypeOf("GWindowsBrowserWindow", true); });
    ASSERT_NE(second, nullptr);
    Point position;
    Point size;
    second->getPosition(position);
    second->getSize(size);
    EXPECT_EQ(position, Point(40, 60));
    EXPECT_EQ(size, Point(400, 420));
    second->closeNow();
    UScheme::releaseApplicationSchemes();
}

// What a list shows in a window's screenshot: the header's text and each
// row's text, as the bounds of their dark ink, and the shadow lines that
// end the rows. The text area leaves out the list's border and scroll bars.
struct ShownList
{
    Rect header;
    std::vector<Rect> rows;
    std::vector<Rect> rules;
};

ShownList shownList(const PngPicture& picture, UMatrixView& list)
{
    const Rect shownSize = sizeInWindow(list);
    // A list 300 wide and 200 high at the origin gives the text area from 2 to 280 across and from
    // 0 to 180 down.
    const Rect text(shownSize.left + 2, shownSize.top, shownSize.right - 20, shownSize.bottom - 20);
    auto at = [&](std::int32_t x, std::int32_t y) { return picture.at(x, y); };
    ShownList shown;
    // The topmost line of ink counts as the header, whatever it says: four lines give a header and
    // three rows. Without any ink the header stays a default Rect and there are no rows.
    std::vector<Rect> lines = inkLines(text, at, isDark);
    if (!lines.empty())
    {
        shown.header = lines.front();
        shown.rows.assign(lines.begin() + 1, lines.end());
    }
    // Grey also turns up in short pieces, so only lines nearly as wide as the text area count as
    // rules: at a width of 278 a line needs at least 276.
    for (const Rect& rule : inkLines(text, at, [](COLORREF c) { return c == RGB(128, 128, 128); }))
        if (rule.width() >= text.width() - 2)
            shown.rules.push_back(rule);
    return shown;
}

// Each row's text lies between the rule above it (or the header) and its own.
void expectRowsBetweenTheirRules(const ShownList& shown)
{
    // Equal counts are asserted first because the loop indexes the rules by row number.
    ASSERT_EQ(shown.rules.size(), shown.rows.size());
    std::int32_t above = shown.header.bottom;
    for (std::size_t k = 0; k < shown.rows.size(); ++k)
    {
        // With the header ending at 18, the first row's ink must start at 19 or lower down; it may
        // end exactly where its rule starts. That rule's bottom then becomes the limit for the
        // next row.
        EXPECT_GT(shown.rows[k].top, above) << "row " << k;
        EXPECT_LE(shown.rows[k].bottom, shown.rules[k].top) << "row " << k;
        above = shown.rules[k].bottom;
    }
}

// The rows "Windows", "Mixer" and "Level Meter", the last indented as
// Mixer's child: told apart by where their text starts and how wide it is.
void expectWindowsMixerAndItsMeter(const ShownList& shown)
{
    // A failed ASSERT leaves only this helper, not the test that called it, so callers check the
    // row count themselves before they index the rows.
    ASSERT_EQ(shown.rows.size(), 3u);
    const Rect& windows = shown.rows[0];
    const Rect& mixer = shown.rows[1];
    const Rect& meter = shown.rows[2];
    EXPECT_EQ(windows.left, mixer.left);
    EXPECT_GE(meter.left - mixer.left, 8) << "the child window is indented";
    EXPECT_LT(mixer.width(), windows.width());
    EXPECT_GT(meter.width(), windows.width());
}

// The initializer runs while the program's static objects are set up, so the variable is in the
// environment before a test body starts. It holds for every test in the program, and the constant
// itself is not read here.
const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

TEST_F(WindowsBrowserTest, WindowsBrowserPicture)
{
    UScheme::createApplicationSchemes();
    TestPlatformWindow::uninstall();
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());
    auto* mixer = new UPanel(Rect(400, 0, 500, 80), UWindow::kTitle, u"Mixer");
    auto* meter = new UPanel(Rect(400, 100, 450, 140), UWindow::kTitle, u"Level Meter");
    mixer->show();
    meter->show();
    mixer->addChildWindow(meter);

    // The folder is set before the browser opens, so that its first painting already writes to the
    // place where the picture is read.
    setenv("QF_SCREENSHOT_DIR", ".", 1);
    GWindowsBrowserController* browser = openBrowser(desktop());
    ASSERT_NE(browser, nullptr);
    idle();
    auto pump = []
    {
        MSG message{};
        // Stops when the queue is empty or after 100 messages, whichever comes first.
        for (int i = 0; i < 100 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i)
            DispatchMessageW(&message);
    };
    pump();
    // The browser lists itself too: "Windows", then "Mixer" with "Level
    // Meter" indented under it, each row's text in its row, the header's
    // on the header's grey.
    EXPECT_EQ(browser->getList()->getRowCount(), 3);
    {
        PngPicture picture("Windows.png");
        ASSERT_TRUE(picture.loaded());
        const ShownList shown = shownList(picture, *browser->getList());
        ASSERT_EQ(shown.rows.size(), 3u);
        expectRowsBetweenTheirRules(shown);
        // Four pixels to the right of the ink lies plain background, so the sample shows the
        // header's own colour and no part of a letter. The row is sampled the same way below and
        // must be white.
        EXPECT_EQ(picture.at(shown.header.right + 4, shown.header.top),
                  UScheme::getCurrent()->getColor(UScheme::kDialogBack).toColorRef());
        EXPECT_EQ(picture.at(shown.rows[0].right + 4, shown.rows[0].top), RGB(255, 255, 255));
        expectWindowsMixerAndItsMeter(shown);
    }

    // The dialog's picture goes to a folder of its own: it has the same
    // title. The browser window closes first, so that no repaint of it
    // takes the dialog's file.
    std::vector<UWindow*> browsers;
    desktop().collectWindowsByClass("GWindowsBrowserWindow", browsers);
    ASSERT_EQ(browsers.size(), 1u);
    browsers[0]->closeNow();
    idle();
    pump();
    // A picture left by an earlier run would load just as well, so it is removed first; loaded()
    // can then succeed only with one written now.
    std::filesystem::remove("browser-dialog/Windows.png");
    std::filesystem::create_directories("browser-dialog");
    setenv("QF_SCREENSHOT_DIR", "browser-dialog", 1);
    auto* dialog = new GWindowsBrowserDialog;
    dialog->show();
    idle();
    pump();
    EXPECT_EQ(dialog->getBrowser()->getList()->getRowCount(), 3);
    {
        // The dialog lists itself ("Windows"), "Mixer" and, indented,
        // "Level Meter".
        PngPicture picture("browser-dialog/Windows.png");
        ASSERT_TRUE(picture.loaded());
        const ShownList shown = shownList(picture, *dialog->getBrowser()->getList());
        ASSERT_EQ(shown.rows.size(), 3u);
        expectRowsBetweenTheirRules(shown);
        expectWindowsMixerAndItsMeter(shown);
    }
    dialog->closeNow();
    unsetenv("QF_SCREENSHOT_DIR");

    // The child is released from its parent before closeAll goes through the windows.
    mixer->removeChildWindow(meter);
    desktop().closeAll();
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
    UScheme::releaseApplicationSchemes();
}

// The browser in an application of its own: "Activate" is offered in a
// document application (mode 0) only, and acts there; the help button is
// there while the online help is.
class WindowsBrowserInApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        TestPlatformWindow::install();
    }
    void TearDown() override { TestPlatformWindow::uninstall(); }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it spans every
    // application the test creates.
    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
};

TEST_F(WindowsBrowserInApplicationTest, ActivateIsOfferedInADocumentApplicationAndHelpWithTheHelp)
{
    struct Case
    {
        const char* what;
        std::int32_t mode;
        bool withHelp;
        bool activate;
    };
    // Each mode comes with and without help, which shows that the two controls do not depend on
    // each other: the mode alone decides on "activate", the installed help alone on the help
    // button.
    const Case cases[] = {
        {"document application", 0, false, true},
        {"document application with help", 0, true, true},
        {"dialog application", 1, false, false},
        {"dialog application with help", 1, true, false},
    };
    // Declared outside the loop, the help object outlives each application it is installed for.
    StandInHelp help;
    for (const Case& c : cases)
    {
        UApplication application(c.mode, u"Quellflash", &handler);
        UScheme::createApplicationSchemes();
        OnlineHelp::install(c.withHelp ? &help : nullptr);
        auto* song = new UPanel(Rect(0, 0, 100, 80), UWindow::kMinimizeBox, u"Song");
        song->show();
        song->setMinimizedState(true);
        auto* window = new GWindowsBrowserWindow;
        window->show();
        auto* browser = static_cast<GWindowsBrowserController*>(window->getController());
        // Calls the rebuild directly instead of waiting for idle, so the panel has its row before
        // selectWindows looks for it.
        browser->rebuild();

        UControl* activate = UModalDialog::findControlByTag(window, GWindowsBrowserController::kActivate);
        EXPECT_EQ(activate != nullptr, c.activate) << c.what;
        // The minimize button is expected in all cases. Finding it by the same search shows that a
        // null "activate" means a control left out, not a search that finds nothing.
        EXPECT_NE(UModalDialog::findControlByTag(window, GWindowsBrowserController::kMinimize), nullptr)
            << c.what;
        EXPECT_EQ(findViewOfClass(window, "UHelpButton") != nullptr, c.withHelp) << c.what;
        if (activate)
        {
            // As the button presses its value.
            selectWindows(*browser, {song});
            TestPlatformWindow::of(song)->log.clear();
            UValue* pressed = activate->getValueObject();
            pressed->editIntValue(pressed->getMax());
            EXPECT_TRUE(activated(song)) << c.what;
            EXPECT_FALSE(song->isMinimized()) << c.what;
        }
        // The windows go first, while the help and the schemes are still there; the application
        // itself is destroyed last, at the end of the loop body, before the next case creates its
        // own.
        UDesktop::get()->closeAll();
        OnlineHelp::install(nullptr);
        UScheme::releaseApplicationSchemes();
    }
}
} // namespace
