/*
 * Checks that a view holding a cursor hands it to the desktop when the mouse enters, and that a
 * copy of the view can still do so once the original is released. A desktop that counts the
 * requests and notes who asked stands in for the installed one while the test runs.
 */
#include "ui/values/ucursorview.h"

#include "ui/graphics/ucursor.h"
#include "ui/values/viewdesktop.h"

#include <gtest/gtest.h>

namespace
{

// Remembers what views asked of the desktop.
struct CursorDesktop : ViewDesktop
{
    CursorDesktop() { ViewDesktop::install(this); }
    ~CursorDesktop() override { ViewDesktop::install(nullptr); }
    bool setCursor(UCursor* newCursor, UView* view) override
    {
        ++calls;
        asker = view;
        return ViewDesktop::setCursor(newCursor, view);
    }
    int calls = 0;
    UView* asker = nullptr;
};

} // namespace

TEST(UCursorView, TheMouseEnteringSetsItsCursorAndTheViewHoldsIt)
{
    CursorDesktop desktop;
    auto* cursor = new UCursor(nullptr);
    auto* view = new UCursorView(Rect(0, 0, 10, 10), cursor);
    // Drops the test's own reference, so the checks below depend on the one the view holds.
    cursor->release();
    Point where(1, 1);
    EXPECT_TRUE(view->onMouseEnter(where));
    EXPECT_EQ(desktop.getCurrentCursor(), cursor);
    EXPECT_EQ(desktop.asker, view);

    // A copy outlives the original with the cursor.
    auto* copy = static_cast<UCursorView*>(view->clone());
    view->release();
    // Clears the current cursor first, so that the check below can pass only if the copy sets it
    // again.
    desktop.setCursor(nullptr, nullptr);
    EXPECT_TRUE(copy->onMouseEnter(where));
    EXPECT_EQ(desktop.getCurrentCursor(), copy->getCursor());
    copy->release();

    // Without a cursor nothing is set.
    desktop.calls = 0;
    auto* empty = new UCursorView(Rect(0, 0, 10, 10), nullptr);
    EXPECT_FALSE(empty->onMouseEnter(where));
    EXPECT_EQ(desktop.calls, 0);
    empty->release();
}
