#include "platform/win32.h"

#include <gtest/gtest.h>

// The current cursor is a state: SetCursor answers the one before, refuses
// stale handles, and a destroyed current cursor stops being current.
TEST(User32CursorTest, CurrentCursor)
{
    const BYTE planes[2 * 32 * 4] = {};
    HCURSOR made = CreateCursor(nullptr, 1, 2, 32, 32, planes, planes + 128);
    ASSERT_NE(made, nullptr);
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursorW(nullptr, IDC_WAIT), arrow);

    HCURSOR before = SetCursor(arrow);
    EXPECT_EQ(SetCursor(made), arrow);
    EXPECT_EQ(GetCursor(), made);
    EXPECT_TRUE(DestroyCursor(made));
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_EQ(SetCursor(made), nullptr); // stale
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_FALSE(DestroyCursor(made));
    EXPECT_FALSE(DestroyCursor(arrow)); // shared
    SetCursor(before);
}

TEST(User32CursorTest, RefusedArguments)
{
    const BYTE planes[2 * 256 * 32] = {};
    const struct
    {
        int x, y, width, height;
        bool planes;
    } cases[] = {{0, 0, 0, 32, true},
                 {0, 0, 32, 257, true},
                 {32, 0, 32, 32, true},
                 {0, -1, 32, 32, true},
                 {0, 0, 32, 32, false}};
    for (const auto& c : cases)
    {
        SetLastError(0);
        EXPECT_EQ(CreateCursor(nullptr, c.x, c.y, c.width, c.height, c.planes ? planes : nullptr, planes),
                  nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    ICONINFO none{FALSE, 0, 0, nullptr, nullptr};
    EXPECT_EQ(CreateIconIndirect(&none), nullptr);
    EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);

    HBITMAP mask = CreateBitmap(8, 8, 1, 1, nullptr);
    ICONINFO info{FALSE, 1, 1, mask, nullptr};
    HICON icon = CreateIconIndirect(&info);
    EXPECT_NE(icon, nullptr);
    EXPECT_TRUE(DestroyIcon(icon));
    DeleteObject(mask);
}

TEST(User32CursorTest, ShowCounter)
{
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
}
