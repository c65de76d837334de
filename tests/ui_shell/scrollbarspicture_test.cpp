// Scroll views with both bars as the user sees them, in a native window of
// each scheme: the bars are the scheme's scroll bars, native ones here. The
// test writes "Scroll bars in the default scheme.png" and "Scroll bars in the
// system scheme.png" into its working folder (the build folder).

#include "platform/win32.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/msplatformcontrols.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/upanel.h"
#include "ui/values/uscrollvalue.h"
#include "ui/values/uscrollview.h"
#include "windowtest.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

// A content larger than the client: stripes of colour, so a scroll shows.
class Stripes : public UView
{
public:
    explicit Stripes(const Rect& frame) : UView(frame) {}
    bool drawContent(Rect& update) override
    {
        UDrawPort port(this);
        static const std::uint32_t colours[] = {0xE8D0A0, 0xA0C8E8, 0xB8E0B0, 0xE0B0C8};
        for (std::int32_t k = 0; k * 40 < getHeight(); ++k)
        {
            port.setBrush(UBrush(RgbColor::fromPacked(colours[k % 4])));
            port.fillRect(Rect(0, k * 40, getWidth(), k * 40 + 40));
        }
        return UView::drawContent(update);
    }
};

void pump()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The window's child windows of the scroll bar class.
std::vector<HWND> scrollBarsOf(HWND window)
{
    std::vector<HWND> bars;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        WCHAR name[64] = {};
        GetClassNameW(child, name, 64);
        if (std::u16string(name) == u"SCROLLBAR")
            bars.push_back(child);
    }
    return bars;
}
} // namespace

TEST_F(WindowTest, ScrollBarsPicture)
{
    UScheme::createApplicationSchemes();
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    PlatformControlService::install(&MsPlatformControls::instance());
    const struct
    {
        const char16_t* title;
        UScheme* scheme;
    } cases[] = {{u"Scroll bars in the default scheme", UScheme::getDefault()},
                 {u"Scroll bars in the system scheme", UScheme::getSystem()}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.title, c.title + std::char_traits<char16_t>::length(c.title)));
        auto* window = new UPanel(Rect(100, 100, 340, 260), 0, c.title);
        window->setScheme(c.scheme);
        auto* view = new UScrollView(Rect(10, 10, 230, 150),
                                     UScrollView::kHScroll | UScrollView::kVScroll | UScrollView::kBorder,
                                     new Stripes(Rect(0, 0, 400, 480)), 0);
        window->addView(view);
        view->scrollToY(60);
        view->scrollToX(30);
        setenv("QF_SCREENSHOT_DIR", ".", 1);
        window->show();
        idle();
        window->invalidateAll();
        pump();
        unsetenv("QF_SCREENSHOT_DIR");

        ASSERT_NE(asScrollValue(view->getVScroller()), nullptr);
        EXPECT_STREQ(view->getVBar()->className(), "UScrollBar");
        EXPECT_STREQ(view->getHBar()->className(), "UScrollBar");
        EXPECT_EQ(scrollBarsOf(window->getPlatformHandle()).size(), 2u) << "both bars are native bars";
        EXPECT_EQ(view->getScrolledView()->getFrame().top, -60);
        window->cancel();
        idle();
    }
    PlatformControlService::install(nullptr);
    setPlatformWindowFactory(previous);
    UScheme::releaseApplicationSchemes();
}
