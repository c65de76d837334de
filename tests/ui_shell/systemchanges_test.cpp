// What the system tells every program reaches the application through its
// frame window: the end of the user's session, and changes of the colours
// and of the display. The tests tell it as the system does.

#include "base/onetimeprocedure.h"
#include "platform/win32.h"
#include "shelltestenvironment.h"
#include "ui/graphics/graphicsservices.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class SystemChanges : public ::testing::Test
{
protected:
    void SetUp() override { useScratchEnvironment(); }

    OneTimeProcedure::IsolatedLists procedures;
};

// An application that answers whether it may quit as told, noting each question.
class SessionApplication : public UApplication
{
public:
    explicit SessionApplication(std::int32_t mode) : UApplication(mode, u"SessionEndTest") {}
    bool canQuit(std::int32_t flags) override
    {
        asked.push_back(flags);
        return allow;
    }
    std::vector<std::int32_t> asked;
    bool allow = false;
};

HWND frameOf(UController& controller)
{
    return static_cast<MsEventHandler*>(controller.getEventHandler())->getFrameWindow();
}

} // namespace

TEST_F(SystemChanges, TheEndOfTheSessionQuitsTheApplicationUnlessItRefuses)
{
    SessionApplication application(1);
    UController* controller = application.getController();
    // Refused: the session does not end and the application goes on.
    EXPECT_FALSE(win32::endSession(ENDSESSION_LOGOFF));
    EXPECT_EQ(application.asked, std::vector<std::int32_t>{UController::kSessionEndQuit});
    EXPECT_FALSE(controller->isQuitting());

    application.allow = true;
    EXPECT_TRUE(win32::endSession(0));
    EXPECT_TRUE(controller->isQuitting());
}

TEST_F(SystemChanges, AnApplicationOfWindowModeThreeLetsTheSessionEndUnasked)
{
    SessionApplication application(3);
    EXPECT_TRUE(win32::endSession(ENDSESSION_LOGOFF));
    EXPECT_TRUE(application.asked.empty());
    EXPECT_FALSE(application.getController()->isQuitting());
}

TEST_F(SystemChanges, AColourChangeGivesTheFrameTheButtonFaceAndTheSchemesTheSystemColours)
{
    UController controller(1);
    const HWND frame = frameOf(controller);
    const bool madeSchemes = !UScheme::getDefault();
    if (madeSchemes)
        UScheme::createApplicationSchemes();
    UScheme* scheme = UScheme::getDefault();
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(GetClassLongPtrW(frame, GCLP_HBRBACKGROUND), 0u);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const INT element = COLOR_BTNFACE;

    // The user picks other colours: the frame and the scheme take them.
    for (const COLORREF color : {RGB(10, 20, 30), RGB(200, 180, 160)})
    {
        SCOPED_TRACE(color);
        const auto before = reinterpret_cast<HBRUSH>(GetClassLongPtrW(frame, GCLP_HBRBACKGROUND));
        ASSERT_TRUE(SetSysColors(1, &element, &color));
        const auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(frame, GCLP_HBRBACKGROUND));
        ASSERT_NE(brush, nullptr);
        LOGBRUSH described{};
        ASSERT_EQ(GetObjectW(brush, sizeof described, &described), static_cast<int>(sizeof described));
        EXPECT_EQ(described.lbColor, color);
        // The brush it replaced is gone.
        if (before)
        {
            EXPECT_EQ(GetObjectType(before), 0u);
        }
        const UColor expected(static_cast<std::uint16_t>(GetRValue(color) << 8),
                              static_cast<std::uint16_t>(GetGValue(color) << 8),
                              static_cast<std::uint16_t>(GetBValue(color) << 8));
        EXPECT_EQ(scheme->getColor(UScheme::kButtonFace), expected);
    }
    ASSERT_TRUE(SetSysColors(1, &element, &face));
    if (madeSchemes)
        UScheme::releaseApplicationSchemes();
}

// A desktop whose size the test sets.
class ResizedDesktop : public GraphicsServices
{
public:
    Rect desktopRect() override { return rect; }
    Rect rect;
};

TEST_F(SystemChanges, ADisplayChangeMakesTheSharedBackBufferAsLargeAsTheNewDesktop)
{
    UController controller(1);
    GraphicsServices* const before = &GraphicsServices::instance();
    ResizedDesktop desktop;
    desktop.rect = Rect(0, 0, 640, 480);
    GraphicsServices::install(&desktop);
    UOffscreen::releaseSharedBitmap();
    ASSERT_TRUE(UOffscreen::createSharedBitmap());
    EXPECT_EQ(UOffscreen::sharedBitmapSize(), Point(640, 480));

    desktop.rect = Rect(0, 0, 1024, 700);
    SendMessageW(HWND_BROADCAST, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 700));
    EXPECT_NE(UOffscreen::sharedBitmap(), nullptr);
    EXPECT_EQ(UOffscreen::sharedBitmapSize(), Point(1024, 700));
    UOffscreen::releaseSharedBitmap();
    GraphicsServices::install(before);
}
