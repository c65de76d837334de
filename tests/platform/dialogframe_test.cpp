// Where the dialogs' window stands (dialogframe.h): centred on its owner's
// top-level window, or on the work area without one, and never past the
// work area's left or upper edge, where the desktop's panels stand.

#include "platform/win32/dialogframe.h"
#include "windowtesting.h"

#include <cstdlib>
#include <optional>

using namespace windowtesting;

namespace
{

LRESULT defaultHandling(void*, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// The work area set while this lives; the whole screen again after.
class WorkArea
{
public:
    explicit WorkArea(RECT area) { SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0); }
    ~WorkArea() { SystemParametersInfoW(SPI_SETWORKAREA, 0, nullptr, 0); }
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;
};

} // namespace

using DialogFrameTest = WindowTest;

TEST_F(DialogFrameTest, ADialogCentresOnItsOwnerButNotUnderTheDesktopsPanels)
{
    // A panel of 200 pixels at the screen's left, one of 30 at its top.
    const RECT area{200, 30, 1024, 768};
    const WorkArea panels(area);
    win32::DialogFrame::registerClass(u"DialogFrameTest", defaultHandling);
    RecordingClass owners(u"DialogFrameTestOwner");
    struct Case
    {
        const char* what;
        std::optional<RECT> owner;
        SIZE client;
        // Centred across (else at the work area's left edge), and down (else at its top).
        bool centredAcross;
        bool centredDown;
    };
    const Case cases[] = {
        {"no owner: on the work area", std::nullopt, {300, 200}, true, true},
        {"on a wide owner", RECT{300, 100, 900, 600}, {300, 200}, true, true},
        {"on an owner at the left panel, narrower than the dialog",
         RECT{200, 100, 400, 600},
         {500, 200},
         false,
         true},
        {"on an owner at the top panel, lower than the dialog",
         RECT{300, 30, 900, 130},
         {300, 400},
         true,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HWND owner = c.owner ? owners.create(u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, *c.owner) : nullptr;
        ASSERT_EQ(owner != nullptr, c.owner.has_value());
        int dialogObject = 0;
        HWND dialog = win32::DialogFrame::create(u"DialogFrameTest", u"Dialog", c.client.cx, c.client.cy,
                                                 owner, &dialogObject);
        ASSERT_NE(dialog, nullptr);
        RECT placed{};
        GetWindowRect(dialog, &placed);
        RECT under = area;
        if (owner)
            GetWindowRect(owner, &under);
        EXPECT_GE(placed.left, area.left);
        EXPECT_GE(placed.top, area.top);
        if (c.centredAcross)
            EXPECT_LE(std::abs((placed.left + placed.right) - (under.left + under.right)), 1);
        else
            EXPECT_EQ(placed.left, area.left);
        if (c.centredDown)
            EXPECT_LE(std::abs((placed.top + placed.bottom) - (under.top + under.bottom)), 1);
        else
            EXPECT_EQ(placed.top, area.top);
        DestroyWindow(dialog);
        if (owner)
            DestroyWindow(owner);
    }
}
