// The MDI client and its documents: activation told to both sides, clicks
// and destruction moving it, the frame keeping the client its size; and
// the size box, which sizes the window around it when dragged.

#include "windowtesting.h"

using namespace windowtesting;

namespace
{

class User32Mdi : public WindowTest
{
protected:
    void SetUp() override
    {
        frame = frameClass.create(u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 400, 300});
        CLIENTCREATESTRUCT info{nullptr, 1};
        RECT area{};
        GetClientRect(frame, &area);
        client = CreateWindowExW(WS_EX_CLIENTEDGE, u"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0,
                                 area.right, area.bottom, frame, nullptr, nullptr, &info);
        frameClass.handler = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT>
        { return DefFrameProcW(w, client, m, wp, lp); };
        documentClass.handler = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT>
        { return DefMDIChildProcW(w, m, wp, lp); };
    }
    HWND document(RECT r)
    {
        return documentClass.create(u"Document", WS_CAPTION | WS_VISIBLE, r, client, WS_EX_MDICHILD);
    }
    HWND active() { return reinterpret_cast<HWND>(SendMessageW(client, WM_MDIGETACTIVE, 0, 0)); }
    // The WM_MDIACTIVATE a document got last: (deactivated, activated).
    std::pair<HWND, HWND> lastActivation(HWND w)
    {
        const std::optional<Received> got = documentClass.last(w, WM_MDIACTIVATE);
        return got ? std::pair{reinterpret_cast<HWND>(got->wParam), reinterpret_cast<HWND>(got->lParam)}
                   : std::pair<HWND, HWND>{};
    }

    RecordingClass frameClass{u"MdiFrame"};
    RecordingClass documentClass{u"MdiDocument"};
    HWND frame = nullptr;
    HWND client = nullptr;
};

} // namespace

TEST_F(User32Mdi, DocumentsAreChildrenOfTheClientAndOneIsActive)
{
    ASSERT_TRUE(client);
    HWND first = document({10, 10, 110, 80});
    HWND second = document({60, 40, 160, 110});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(GetParent(first), client);
    EXPECT_TRUE(GetWindowLongW(first, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(active(), nullptr);

    SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_EQ(active(), first);
    EXPECT_EQ(lastActivation(first), (std::pair<HWND, HWND>{nullptr, first}));
    SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(second), 0);
    EXPECT_EQ(active(), second);
    EXPECT_EQ(lastActivation(first), (std::pair<HWND, HWND>{first, second}));
    EXPECT_EQ(lastActivation(second), (std::pair<HWND, HWND>{first, second}));
    EXPECT_EQ(GetWindow(client, GW_CHILD), second); // brought to the top

    // A click in the other document activates it, the frame being active already.
    SetActiveWindow(frame);
    const POINT inFirst = screenPoint(first, 5, 5);
    ASSERT_EQ(WindowFromPoint(inFirst), first);
    win32::injectClick(inFirst);
    pump();
    EXPECT_EQ(active(), first);

    // Destroying the active document activates the next one.
    SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(active(), second);
    // A window that is no document of the client is left alone.
    SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(frame), 0);
    EXPECT_TRUE(IsWindow(frame));
    SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame), 0);
    EXPECT_EQ(active(), second);
}

TEST_F(User32Mdi, TheFrameKeepsTheClientFillingItAndTheClientErasesWithItsClassBackground)
{
    SetWindowPos(frame, nullptr, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER);
    RECT area{}, inside{};
    GetClientRect(frame, &area);
    GetWindowRect(client, &inside);
    EXPECT_EQ(inside.right - inside.left, area.right);
    EXPECT_EQ(inside.bottom - inside.top, area.bottom);
    pump();
    EXPECT_EQ(pixelOf(client, 10, 10), GetSysColor(COLOR_APPWORKSPACE));
}

TEST_F(User32Mdi, DraggingTheSizeBoxSizesTheWindowAroundIt)
{
    RecordingClass windowClass(u"WithGrip");
    // The window takes no width beyond 300.
    windowClass.handler = [](HWND, UINT m, WPARAM edge, LPARAM lp) -> std::optional<LRESULT>
    {
        if (m != WM_SIZING)
            return std::nullopt;
        auto* r = reinterpret_cast<RECT*>(lp);
        EXPECT_EQ(edge, WMSZ_BOTTOMRIGHT);
        if (r->right - r->left > 300)
            r->right = r->left + 300;
        return 1;
    };
    HWND w = windowClass.create(u"Sized", WS_POPUP | WS_VISIBLE, {50, 50, 250, 150});
    HWND grip = CreateWindowExW(0, u"SCROLLBAR", u"", WS_CHILD | WS_VISIBLE | SBS_SIZEBOX, 184, 84, 16, 16, w,
                                nullptr, nullptr, nullptr);
    ASSERT_TRUE(grip);
    const POINT start = screenPoint(grip, 8, 8);
    // The pointer's input goes where it is when injected: each step is read first.
    win32::injectMouseButton(start, win32::MouseButton::Left, true);
    pump();
    win32::injectMouseMove(POINT{start.x + 40, start.y + 30});
    pump();
    RECT outer{};
    GetWindowRect(w, &outer);
    EXPECT_EQ(outer.right - outer.left, 240);
    EXPECT_EQ(outer.bottom - outer.top, 130);
    win32::injectMouseMove(POINT{start.x + 200, start.y + 30});
    pump();
    win32::injectMouseButton(POINT{start.x + 200, start.y + 30}, win32::MouseButton::Left, false);
    pump();
    GetWindowRect(w, &outer);
    EXPECT_EQ(outer.right - outer.left, 300);
    EXPECT_EQ(windowClass.messagesOf(w, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
              (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
}
