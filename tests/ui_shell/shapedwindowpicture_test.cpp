// A window with rounded corners as the user sees it: a panel whose outline
// is a region set of four corner areas (bitmaps whose pixels outside a
// quarter circle are the mask colour), attached to their corners. The test
// writes "Rounded panel.png" into its working folder (the build folder):
// outside the corners the empty screen (black) shows. It checks the corners
// before and after the panel was made wider.

#include "platform/win32.h"
#include "platform/win32/user32windowregion.h"
#include "tests/platform/pngpixel.h"
#include "ui/graphics/ucolor.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/uregion.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/upanel.h"
#include "ui/values/uregionset.h"
#include "ui/values/uview.h"
#include "windowtest.h"

#include <cstdlib>
#include <filesystem>

namespace
{
const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

const UColor kMask(0xFFFF, 0, 0xFFFF);
constexpr std::int32_t kRadius = 16;

// The region of a corner: a kRadius square whose pixels farther than the
// radius from the given centre (in the square) are the mask colour.
URegion* cornerRegion(Point centre)
{
    UDIBitmap bitmap(Point(kRadius, kRadius), 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap.getHandle());
    for (std::int32_t y = 0; y < kRadius; ++y)
        for (std::int32_t x = 0; x < kRadius; ++x)
        {
            const std::int32_t dx = x - centre.x, dy = y - centre.y;
            const bool outside = dx * dx + dy * dy > kRadius * kRadius;
            SetPixel(dc, x, y, outside ? kMask.toColorRef() : RGB(255, 255, 255));
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    return new URegion(bitmap, kMask);
}

void pump()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
} // namespace

TEST_F(WindowTest, RoundedPanelPicture)
{
    UScheme::createApplicationSchemes();
    PlatformWindowFactory previous = setPlatformWindowFactory(createMsPlatformWindow);
    auto* set = new URegionSet;
    set->addArea(cornerRegion(Point(kRadius, kRadius)), 0, nullptr);
    set->addArea(cornerRegion(Point(-1, kRadius)), UView::kAttachRight, nullptr);
    set->addArea(cornerRegion(Point(kRadius, -1)), UView::kAttachBottom, nullptr);
    set->addArea(cornerRegion(Point(-1, -1)), UView::kAttachRight | UView::kAttachBottom, nullptr);

    auto* panel = new UPanel(Rect(100, 100, 300, 220), 0, u"Rounded panel");
    panel->setBackgroundColor(UBrush(RgbColor(0x3000, 0x6000, 0xC000)));
    auto* inner = new UView(Rect(40, 30, 160, 90));
    panel->addView(inner);
    panel->setShape(set);
    const COLORREF background = RGB(0x30, 0x60, 0xC0);
    const COLORREF screen = RGB(0, 0, 0);
    const std::filesystem::path shot = std::filesystem::current_path() / "Rounded panel.png";
    const auto present = [&]
    {
        setenv("QF_SCREENSHOT_DIR", ".", 1);
        panel->invalidateAll();
        pump();
        unsetenv("QF_SCREENSHOT_DIR");
    };
    ASSERT_TRUE(panel->show());
    present();
    struct Case
    {
        const char* what;
        int x, y;
        COLORREF expected;
    };
    const Case narrow[] = {
        {"top-left corner", 0, 0, screen},          {"top-right corner", 199, 0, screen},
        {"bottom-left corner", 0, 119, screen},     {"bottom-right corner", 199, 119, screen},
        {"inside the top-left curve", 8, 8, background}, {"middle", 100, 60, background},
        {"top edge", 100, 0, background},
    };
    for (const Case& c : narrow)
        EXPECT_EQ(pngPixel(shot, c.x, c.y), c.expected) << c.what;

    // Wider: the right corners follow the right edge, the old one is square.
    panel->setSize(Point(260, 120));
    present();
    const Case wide[] = {
        {"top-right corner", 259, 0, screen},
        {"where the top-right corner was", 199, 0, background},
        {"bottom-right corner", 259, 119, screen},
        {"top-left corner", 0, 0, screen},
    };
    for (const Case& c : wide)
        EXPECT_EQ(pngPixel(shot, c.x, c.y), c.expected) << c.what;

    // Without its shape the panel is a rectangle again.
    panel->setShape(nullptr);
    HRGN outline = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(panel->getPlatformHandle(), outline), ERROR);
    DeleteObject(outline);
    present();
    EXPECT_EQ(pngPixel(shot, 0, 0), background);
    // The picture to look at is the rounded one.
    panel->setShape(set);
    present();

    panel->closeNow();
    set->release();
    setPlatformWindowFactory(previous);
    UScheme::releaseApplicationSchemes();
}
