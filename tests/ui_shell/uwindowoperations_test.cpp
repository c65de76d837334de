// The window's outline, its transparent colour, the platform window's
// extension, the exclusive redraw window and the help key.

#include "base/fmessage.h"
#include "ui/graphics/iwindowshape.h"
#include "ui/graphics/ucolor.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/onlinehelp.h"
#include "ui/shell/upanel.h"
#include "ui/values/ukeycode.h"
#include "windowtest.h"

#include <string>
#include <vector>

namespace
{
// A shape that records what windows ask of it and the size they have.
class RecordingShape final : public IWindowShape
{
public:
    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack: the count is only watched.
    std::uint32_t addRef() override { return ++references; }
    std::uint32_t release() override { return --references; }
    void applyToWindow(ShapedWindow* window) override
    {
        ++applied;
        lastSize = window->getShapeSize();
    }
    void windowResized(ShapedWindow* window) override
    {
        ++resized;
        lastSize = window->getShapeSize();
    }

    std::uint32_t references = 1;
    int applied = 0;
    int resized = 0;
    Point lastSize;
};

class RecordingExtension final : public IPlatformWindowExtension
{
public:
    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return ++references; }
    std::uint32_t release() override { return --references; }
    void notify(std::int32_t value) override { notified.push_back(value); }
    bool query(std::int32_t value) override { return value == 7; }

    std::uint32_t references = 1;
    std::vector<std::int32_t> notified;
};

class RecordingHelp final : public OnlineHelp
{
public:
    bool showHelp(const char* topic) override
    {
        shown.emplace_back(topic);
        return true;
    }
    std::vector<std::string> shown;
};

UKeyCode keyCode(std::uint8_t key, std::uint8_t modifiers)
{
    UKeyCode code;
    code.virtualKey = key;
    code.modifiers = modifiers;
    return code;
}

using WindowOperationsTest = WindowTest;
} // namespace

// A shape is held while it is set and applied at once, again when the
// native window is made and after every size change; the window lets go
// of it when another replaces it, when it is removed and when it goes.
TEST_F(WindowOperationsTest, AShapeIsAppliedWhenSetWhenTheNativeWindowIsMadeAndAfterEveryResize)
{
    auto* window = new UPanel(Rect(0, 0, 200, 100), UWindow::kSizable, u"Shaped");
    RecordingShape shape;
    window->setShape(&shape);
    EXPECT_EQ(shape.references, 2u);
    EXPECT_EQ(shape.applied, 1);
    EXPECT_EQ(shape.lastSize, Point(200, 100));
    window->setShape(&shape);
    EXPECT_EQ(shape.applied, 1) << "the same shape again changes nothing";

    ASSERT_TRUE(window->show());
    EXPECT_EQ(shape.applied, 2);
    window->setSize(Point(300, 120));
    EXPECT_EQ(shape.resized, 1);
    EXPECT_EQ(shape.lastSize, Point(300, 120));

    RecordingShape other;
    window->setShape(&other);
    EXPECT_EQ(shape.references, 1u);
    EXPECT_EQ(other.references, 2u);
    window->setShape(nullptr);
    EXPECT_EQ(other.references, 1u);
    window->setSize(Point(250, 120));
    EXPECT_EQ(other.resized, 0) << "a removed shape follows the window no more";

    window->setShape(&other);
    window->closeNow();
    EXPECT_EQ(other.references, 1u);
}

// The transparent colour reaches the native window, also when it was set
// before the window was shown; by name it is the default scheme's colour.
TEST_F(WindowOperationsTest, TheTransparentColourReachesTheNativeWindowAlsoWhenSetBeforeIt)
{
    UScheme::createApplicationSchemes();
    UScheme::getDefault()->setNamedColor("windowTransparency", RgbColor(0xFF00, 0, 0xFF00));
    auto* window = new UPanel(Rect(0, 0, 200, 100), 0, u"Keyed");
    window->setTransparentColorByName("windowTransparency");
    ASSERT_TRUE(window->show());
    TestPlatformWindow* platform = TestPlatformWindow::of(window);
    EXPECT_EQ(platform->transparentColors, (std::vector<std::uint32_t>{0xFF00FF}));

    window->setTransparentColorByName("noSuchColour");
    window->setTransparentColorByName(nullptr);
    EXPECT_EQ(platform->transparentColors.size(), 1u);
    window->setTransparentColor(UColor(0, 0xFFFF, 0));
    EXPECT_EQ(platform->transparentColors, (std::vector<std::uint32_t>{0xFF00FF, 0x00FF00}));
    window->closeNow();
    UScheme::releaseApplicationSchemes();
}

TEST_F(WindowOperationsTest, ThePlatformExtensionIsToldAndAskedWhenThePlatformWindowOffersOne)
{
    auto* window = new UPanel(Rect(0, 0, 200, 100), 0, u"Extended");
    window->notifyPlatformExtension(3);
    EXPECT_FALSE(window->queryPlatformExtension(7)) << "no platform window yet";
    ASSERT_TRUE(window->show());
    EXPECT_FALSE(window->queryPlatformExtension(7)) << "a platform window without extension";

    RecordingExtension extension;
    TestPlatformWindow::of(window)->extension = &extension;
    window->notifyPlatformExtension(3);
    window->notifyPlatformExtension(5);
    EXPECT_EQ(extension.notified, (std::vector<std::int32_t>{3, 5}));
    EXPECT_TRUE(window->queryPlatformExtension(7));
    EXPECT_FALSE(window->queryPlatformExtension(8));
    EXPECT_EQ(extension.references, 1u);
    EXPECT_EQ(window->getFixedMetric(), 20);
    window->closeNow();
}

// While one window redraws exclusively, the others' invalidations are held
// back; clearing it invalidates the others and has every window redraw at
// the next idle turn. A window that goes while set clears it.
TEST_F(WindowOperationsTest, AnExclusiveRedrawWindowHoldsBackTheOthersUntilItIsCleared)
{
    auto* exclusive = new UPanel(Rect(0, 0, 200, 100), 0, u"Exclusive");
    auto* other = new UPanel(Rect(0, 200, 200, 300), 0, u"Other");
    ASSERT_TRUE(exclusive->show());
    ASSERT_TRUE(other->show());
    TestPlatformWindow* exclusivePlatform = TestPlatformWindow::of(exclusive);
    TestPlatformWindow* otherPlatform = TestPlatformWindow::of(other);
    UWindow::setExclusiveRedrawWindow(exclusive);
    EXPECT_EQ(UWindow::getExclusiveRedrawWindow(), exclusive);

    const std::int32_t exclusiveBefore = exclusivePlatform->invalidations;
    const std::int32_t otherBefore = otherPlatform->invalidations;
    Rect part(0, 0, 10, 10);
    EXPECT_TRUE(exclusive->invalidRect(part));
    EXPECT_FALSE(other->invalidRect(part));
    EXPECT_EQ(exclusivePlatform->invalidations, exclusiveBefore + 1);
    EXPECT_EQ(otherPlatform->invalidations, otherBefore);

    otherPlatform->log.clear();
    exclusivePlatform->log.clear();
    UWindow::setExclusiveRedrawWindow(nullptr);
    EXPECT_GT(otherPlatform->invalidations, otherBefore);
    idle();
    for (TestPlatformWindow* platform : {otherPlatform, exclusivePlatform})
        EXPECT_NE(std::find(platform->log.begin(), platform->log.end(), "update"), platform->log.end());
    EXPECT_TRUE(other->invalidRect(part));

    UWindow::setExclusiveRedrawWindow(other);
    other->closeNow();
    EXPECT_EQ(UWindow::getExclusiveRedrawWindow(), nullptr);
    exclusive->closeNow();
}

// F1 alone, or with Shift, Alt and Ctrl together, shows the help topic of
// the window's name when the online help exists; any other F1 goes on to
// the views.
TEST_F(WindowOperationsTest, F1ShowsTheWindowsHelpTopic)
{
    auto* window = new UPanel(Rect(0, 0, 200, 100), 0, u"Helped");
    window->setName("uploading");
    constexpr std::uint8_t allThree = UKeyCode::kShift | UKeyCode::kAlt | UKeyCode::kControl;
    struct Case
    {
        const char* what;
        bool helpInstalled;
        std::uint8_t modifiers;
        bool shown;
    };
    const Case cases[] = {
        {"F1", true, 0, true},
        {"Shift, Alt and Ctrl with F1", true, allThree, true},
        {"Ctrl with F1", true, UKeyCode::kControl, false},
        {"F1 without online help", false, 0, false},
    };
    for (const Case& c : cases)
    {
        RecordingHelp help;
        if (c.helpInstalled)
            OnlineHelp::install(&help);
        UKeyCode key = keyCode(UKeyCode::kF1, c.modifiers);
        EXPECT_EQ(window->onKeyDown(key), c.shown) << c.what;
        EXPECT_EQ(help.shown, c.shown ? std::vector<std::string>{"uploading"} : std::vector<std::string>{})
            << c.what;
        OnlineHelp::install(nullptr);
    }
    RecordingHelp help;
    OnlineHelp::install(&help);
    window->setName("");
    UKeyCode key = keyCode(UKeyCode::kF1, 0);
    EXPECT_FALSE(window->onKeyDown(key)) << "a window without a name has no topic";
    OnlineHelp::install(nullptr);
    window->release();
}
