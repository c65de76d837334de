// The about box and the start-up splash. The picture test writes
// "About Quellflash.png" into its working folder (the build folder).

#include "base/sharedref.h"
#include "platform/win32.h"
#include "ui/controls/ulabel.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/uaboutdialog.h"
#include "ui/shell/uapplication.h"
#include "windowtest.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
std::u16string titleOf(const UView* view)
{
    String title(view->getTitle());
    title.toWideString(0);
    return title.text16();
}

// A view that takes every click.
class ClickTaker : public UView
{
public:
    explicit ClickTaker(const Rect& frame) : UView(frame) {}
    bool onMouseDown(Point&) override
    {
        // Returning true marks the click as used up, which is what keeps the modal box open in the
        // "control" case; the count shows that the click got here.
        ++clicks;
        return true;
    }
    int clicks = 0;
};

// A dialog the test holds a reference of its own on, so that it can look at
// it after it closed.
struct HeldDialog
{
    explicit HeldDialog(UAboutDialog* made) : dialog(made) { dialog->addRef(); }
    ~HeldDialog()
    {
        // A test may have closed the box already, by a click for instance, so it is closed here
        // only if it is still open. The flags are read before the release below, after which the
        // dialog may be gone.
        if (!(dialog->getWindowFlags() & UWindow::kClosed))
            dialog->closeNow();
        dialog->release();
    }
    // A copy would release a second time for the one addRef.
    HeldDialog(const HeldDialog&) = delete;
    HeldDialog& operator=(const HeldDialog&) = delete;
    UAboutDialog* operator->() const { return dialog; }
    bool closed() const { return (dialog->getWindowFlags() & UWindow::kClosed) != 0; }
    UAboutDialog* dialog;
};

UDIBitmap* picture(std::int32_t width, std::int32_t height)
{
    return new UDIBitmap(Point(width, height), 32, nullptr);
}
} // namespace

// Without a picture: the title over the window and an empty info line at
// the bottom; the frame bits 0x200 and 0x80 go from the style.
TEST_F(WindowTest, WithoutAPictureTheAboutBoxShowsTheTitleAndAnInfoLine)
{
    // Being modeless changes the style only of a framed box: 0x440040 is 0x400000 with 0x40000 and
    // 0x40 added. Unframed, both kinds get 0x408000.
    const struct
    {
        bool modeless;
        bool framed;
        std::uint32_t style;
    } cases[] = {
        {false, false, 0x408000},
        {true, false, 0x408000},
        {false, true, 0x400000},
        {true, true, 0x440040},
    };
    for (const auto& c : cases)
    {
        // The typed null selects the constructor that takes a bitmap; the dialog can also be made
        // from a resource number.
        HeldDialog dialog(new UAboutDialog(c.modeless, u"About", static_cast<UBitmap*>(nullptr), c.framed));
        EXPECT_EQ(dialog->getStyleFlags(), c.style) << c.modeless << c.framed;
        EXPECT_EQ(dialog->isModeless(), c.modeless);
        EXPECT_EQ(dialog->getWidth(), UAboutDialog::kDefaultWidth);
        EXPECT_EQ(dialog->getHeight(), UAboutDialog::kDefaultHeight);
        ULabel* info = dialog->getInfoLabel();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getAlignment(), ULabel::kAlignLeft | ULabel::kAlignBottom);
        EXPECT_EQ(titleOf(info), u"");
        dialog->setText(u"Reading the modules");
        EXPECT_EQ(titleOf(info), u"Reading the modules");
    }
}

TEST_F(WindowTest, APictureFillsTheAboutBox)
{
    // With a picture the style constants are expected whole, with no frame bits taken out.
    const struct
    {
        bool modeless;
        bool framed;
        std::uint32_t style;
    } cases[] = {
        {false, false, UAboutDialog::kUnframedStyle},
        {true, true, UAboutDialog::kFramedModelessStyle},
        {false, true, UAboutDialog::kFramedModalStyle},
    };
    for (const auto& c : cases)
    {
        // Declared before the dialog, so it is let go after the dialog at the end of each turn.
        SharedRef<UDIBitmap> bitmap(picture(120, 80));
        HeldDialog dialog(new UAboutDialog(c.modeless, u"About", bitmap.get(), c.framed));
        EXPECT_EQ(dialog->getStyleFlags(), c.style);
        EXPECT_EQ(dialog->getWidth(), 120);
        EXPECT_EQ(dialog->getHeight(), 80);
        EXPECT_EQ(dialog->getInfoLabel(), nullptr);
        // There is no info line to take the text, so the call has to do without one.
        dialog->setText(u"nowhere to go");
    }
    // A resource the program does not have gives the default layout.
    HeldDialog missing(new UAboutDialog(false, u"About", 4711, true));
    EXPECT_NE(missing->getInfoLabel(), nullptr);
}

TEST_F(WindowTest, TheAboutBoxIsCentredOnTheScreen)
{
    HeldDialog dialog(new UAboutDialog(false, u"About", static_cast<UBitmap*>(nullptr), true));
    // A rectangle of the default size centred on the same screen rectangle gives the expected
    // corner, whatever the size of the screen.
    Rect expected(0, 0, UAboutDialog::kDefaultWidth, UAboutDialog::kDefaultHeight);
    expected.center(desktop().getScreenRect());
    Point at;
    dialog->getPosition(at);
    EXPECT_EQ(at.x, expected.left);
    EXPECT_EQ(at.y, expected.top);
}

// On the modal box a click on the background closes it and a drag moves
// it; a control inside takes its own clicks; the splash ignores clicks.
TEST_F(WindowTest, AClickClosesTheModalAboutBox)
{
    // The point (300, 20) lies outside the control's square from 10 to 40 and so hits the
    // background, while (15, 15) lies inside it.
    const struct
    {
        const char* name;
        bool modeless;
        bool drag;
        Point at;
        bool closes;
        bool drags;
        int controlClicks;
    } cases[] = {
        {"background", false, false, Point(300, 20), true, false, 0},
        {"drag", false, true, Point(300, 20), false, true, 0},
        {"control", false, false, Point(15, 15), false, false, 1},
        {"splash", true, false, Point(300, 20), false, false, 0},
    };
    for (const auto& c : cases)
    {
        // Set anew for each case before the press: the "control" case follows the "drag" case and
        // must not inherit its true.
        handler.dragStarts = c.drag;
        HeldDialog dialog(new UAboutDialog(c.modeless, u"About", static_cast<UBitmap*>(nullptr), true));
        auto* control = new ClickTaker(Rect(10, 10, 40, 40));
        dialog->addView(control);
        dialog->show();
        // onMouseDown takes a Point it may change, and the table is const, so each case hands over
        // a copy.
        Point at = c.at;
        // The press counts as handled in each case, even on the splash, which does nothing with
        // it.
        EXPECT_TRUE(dialog->onMouseDown(at)) << c.name;
        EXPECT_EQ(dialog.closed(), c.closes) << c.name;
        EXPECT_EQ((dialog->getWindowFlags() & UWindow::kBackgroundDragging) != 0, c.drags) << c.name;
        EXPECT_EQ(control->clicks, c.controlClicks) << c.name;
        // The press left a background drag running; it is ended before HeldDialog closes the box.
        if (c.drags)
            dialog->endBackgroundDrag();
    }
    handler.dragStarts = false;
}

// The modal box runs until it is clicked away, then goes.
TEST_F(WindowTest, TheModalAboutBoxRunsUntilItIsClosed)
{
    // No reference is held here, so the pointer is not used once open() has returned; the checks
    // look at the turn count and the desktop instead.
    auto* dialog = new UAboutDialog(false, u"About", static_cast<UBitmap*>(nullptr), true);
    int turns = 0;
    TestPlatformWindow::setModalStep(
        [&]
        {
            // The first turn does nothing, which shows that the loop goes on without a click. The
            // click in the second turn ends it, so a count above 2 would mean that the loop ran on
            // after the close.
            if (++turns == 2)
            {
                Point background(300, 20);
                dialog->onMouseDown(background);
            }
        });
    dialog->open();
    TestPlatformWindow::setModalStep(nullptr);
    EXPECT_EQ(turns, 2);
    EXPECT_TRUE(desktop().getWindows().empty());
}

namespace
{
// The application's about box as the splash, on platform windows that
// record what they are told.
class SplashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The environment and the window factory are in place before the application exists, so
        // that its windows are recording ones. TearDown goes the other way and destroys the
        // application before the factory is taken away.
        useScratchEnvironment();
        TestPlatformWindow::install();
        application.emplace(1, u"Quellflash", &handler);
    }
    void TearDown() override
    {
        application.reset();
        TestPlatformWindow::uninstall();
    }

    // Members are destroyed in reverse order, so the lists and the handler outlive the
    // application, which was given the handler's address.
    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
    // Optional, so that SetUp can build it after the factory is installed and a test can drop it
    // early to run an application of its own.
    std::optional<UApplication> application;
};

class SplashApplication : public UApplication
{
public:
    explicit SplashApplication(IPlatformEventHandler* handler) : UApplication(1, u"Quellflash", handler) {}
    void showAbout(bool splash) override
    {
        if (splash)
            openAboutDialog(new UAboutDialog(true, u"Splash", static_cast<UBitmap*>(nullptr), false));
    }
    void runMain() override
    {
        // Noted before the quit request, while the main hook is still running; the request then
        // lets run() return to the test.
        shownInMain = isSplashShown();
        getController()->requestQuit(0);
    }
    // Starts as true, so that a run that never reaches runMain() fails the test instead of passing
    // it.
    bool shownInMain = true;
};
} // namespace

TEST_F(SplashTest, TheSplashShowsTheStartupStatus)
{
    auto* splash = new UAboutDialog(true, u"Splash", static_cast<UBitmap*>(nullptr), true);
    application->openAboutDialog(splash);
    ASSERT_TRUE(application->isSplashShown());
    EXPECT_EQ(titleOf(splash->getInfoLabel()), u"");
    // The default layout shows the application's title.
    EXPECT_EQ(titleOf(splash->getSubViews().front()), u"Quellflash");

    // The cases build on each other, as they share one splash. Without the prefix an empty or null
    // status leaves the line alone, so "Reading Alpha" stays for three cases; with the prefix an
    // empty status still replaces it, leaving "Initializing: " by itself.
    const struct
    {
        bool prefixed;
        const char16_t* status;
        const char16_t* shown;
    } cases[] = {
        {false, u"Reading Alpha", u"Reading Alpha"},
        {false, u"", u"Reading Alpha"},
        {false, nullptr, u"Reading Alpha"},
        {true, u"Reading Beta", u"Initializing: Reading Beta"},
        {true, u"", u"Initializing: "},
    };
    for (const auto& c : cases)
    {
        splash->setStatusPrefixed(c.prefixed);
        application->setStartupStatus(c.status);
        EXPECT_EQ(titleOf(splash->getInfoLabel()), c.shown) << (c.status ? "text" : "null");
    }

    UDesktop* desktop = UDesktop::get();
    ASSERT_EQ(desktop->getWindows().size(), 1u);
    application->closeAbout();
    EXPECT_FALSE(application->isSplashShown());
    EXPECT_TRUE(desktop->getWindows().empty());
    // With the splash gone a late status has nowhere to go, and the call must cope with that. The
    // splash pointer is not used after closeAbout().
    application->setStartupStatus(u"after the splash");
}

// A splash shown at the start is gone before the main hook runs.
TEST_F(SplashTest, TheStartClosesTheSplash)
{
    // The fixture's application goes first, so that the one under test is not built beside it.
    application.reset();
    // These settings are static and outlast the application, so they are made before run() and set
    // again after it for the tests that follow.
    UApplication::setTranslationEnabled(false);
    UApplication::setSplashTime(0);
    SplashApplication splashing(&handler);
    splashing.run();
    UApplication::setSplashTime(8000);
    UApplication::setTranslationEnabled(true);
    EXPECT_FALSE(splashing.shownInMain);
    EXPECT_FALSE(splashing.isSplashShown());
}

// How the default about box looks in a native window.
TEST(AboutBoxPicture, DefaultLayoutWithStatus)
{
    useScratchEnvironment();
    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
    std::optional<UApplication> application;
    application.emplace(1, u"Quellflash", &handler);
    UScheme::createApplicationSchemes();
    // The factory is shared by the whole program, so the one found here is kept and put back at
    // the end.
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);

    auto* about = new UAboutDialog(true, u"About Quellflash", static_cast<UBitmap*>(nullptr), true);
    about->setStatusPrefixed(true);
    application->openAboutDialog(about);
    // The "." is the working folder. The variable is set before the status changes and removed
    // after the painting, so that it does not reach later tests.
    setenv("QF_SCREENSHOT_DIR", ".", 1);
    application->setStartupStatus(u"Reading plug-in modules");
    // Asks for the whole box to be painted, not just the info line whose text changed.
    about->invalidateAll();
    MSG message{};
    // Painting a native window needs its messages delivered, and no application loop runs here.
    // PeekMessageW returns at once when the queue is empty, so the loop ends by itself where
    // GetMessageW would wait.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    unsetenv("QF_SCREENSHOT_DIR");
    EXPECT_EQ(titleOf(about->getInfoLabel()), u"Initializing: Reading plug-in modules");

    // Undone in reverse order: the window closes while its schemes and the application still
    // exist.
    application->closeAbout();
    setPlatformWindowFactory(previous);
    UScheme::releaseApplicationSchemes();
    application.reset();
}
