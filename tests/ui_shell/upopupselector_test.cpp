/*
 * Opens a popup selector with a fake event handler and checks what it reports, highlights and
 * where it is placed. open returns only once the popup has closed, so the moves and key presses
 * are made from the handler's step function, which runs inside that call. There the static
 * getOpenPopup gives access to the popup, and it is null again afterwards. A small selector with
 * rows of 20 pixels records the highlight changes, and a listener records the messages.
 */
#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "shelltestenvironment.h"
#include "testplatformwindow.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/upopupselector.h"
#include "ui/values/ukeycode.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Rows of 20 pixels over the whole content, one column. As a matrix
// does, it selects the row it highlights, and its choice is the selected
// row, which answers as a choice even when it is -1.
class RowSelector : public UPopupSelector
{
public:
    using UPopupSelector::UPopupSelector;
    // Accepts any point: y 45 gives row 2 by whole division. A point at y 500 would give row 25,
    // so the popup itself must keep it from being highlighted.
    bool hitTest(const Point& p, std::int32_t& row, std::int32_t& column) override
    {
        row = p.y / 20;
        column = 0;
        return true;
    }
    void setHighlight(std::int32_t row, std::int32_t, bool on) override
    {
        // Switching on is recorded as the row and switching off as -100 minus the row, so row 1
        // off is -101 and row 0 off, -100, differs from row 0 on.
        highlights.push_back(on ? row : -100 - row);
        // Switching off clears the selection only if that row is still the selected one, so a late
        // "off" for an old row cannot wipe out a new choice.
        if (on)
            selected = row;
        else if (selected == row)
            selected = -1;
    }
    bool getSelection(std::int32_t& row, std::int32_t& column) override
    {
        row = selected;
        column = selected < 0 ? -1 : 0;
        return true;
    }
    std::int32_t selected = -1;
    std::vector<std::int32_t> highlights;
};

class Listener : public CmObject
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        heard.emplace_back(message->getName());
        return 1;
    }
    std::vector<std::string> heard;
};

class PopupSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        TestPlatformWindow::install();
        controller.emplace(1, &handler);
    }
    void TearDown() override
    {
        // The controller holds the address of the handler and is destroyed while the test platform
        // is still installed.
        controller.reset();
        TestPlatformWindow::uninstall();
    }

    static UKeyCode key(std::uint8_t code)
    {
        UKeyCode k;
        k.virtualKey = code;
        return k;
    }
    // Works only while a popup is open, since the pointer is used unchecked; the tests call it
    // from the step function.
    static void press(std::uint8_t code)
    {
        UKeyCode k = key(code);
        UPopupSelector::getOpenPopup()->onKeyDown(k);
    }
    static void move(Point p) { UPopupSelector::getOpenPopup()->onMouseMove(p); }

    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
    std::optional<UController> controller;
};
} // namespace

TEST_F(PopupSelectorTest, ReportsTheHighlightedRowOnEnterAndNothingOnEscapeOrAPressOutside)
{
    struct Case
    {
        const char* name;
        std::function<void()> act;
        bool accepted;
        std::int32_t row;
    };
    const Case cases[] = {
        {"a move, then Enter",
         [] {
             move({10, 45}), press(UKeyCode::kReturn);
         },
         true, 2},
        {"a move, then Enter of the pad",
         [] {
             move({10, 5}), press(UKeyCode::kEnter);
         },
         true, 0},
        {"a move, then Escape",
         [] {
             // Escape makes open answer false, yet the row highlighted last, 2, is still handed
             // back.
             move({10, 45}), press(UKeyCode::kEscape);
         },
         false, 2},
        {"a move that finds nothing, then Enter",
         [] {
             move({10, 500}), press(UKeyCode::kReturn);
         },
         false, -1},
        {"a press outside",
         []
         {
             // Both coordinates are negative, so the point lies left of and above the popup.
             Point outside(-20, -20);
             UPopupSelector::getOpenPopup()->onMouseDown(outside);
         },
         false, -1},
    };
    for (const Case& c : cases)
    {
        // The test keeps its own reference to the content across the opening, so it can check the
        // parent afterwards and release the view itself.
        auto* content = new UView(Rect(0, 0, 100, 100));
        Listener listener;
        RowSelector selector(content, nullptr, &listener);
        handler.step = [&](int) { c.act(); };
        // No case expects 7, so a value left unwritten by open would be noticed.
        std::int32_t row = 7;
        std::int32_t column = 7;
        EXPECT_EQ(selector.open(Point(200, 200), row, column, 0), c.accepted) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
        EXPECT_EQ(UPopupSelector::getOpenPopup(), nullptr);
        // Each case has a new listener, so exactly one message before opening and one before
        // closing must have arrived, in this order.
        EXPECT_EQ((std::vector<std::string>{"Before Open", "Before Close"}), listener.heard);
        EXPECT_EQ(content->getParent(), nullptr) << "the content comes back for the next opening";
        content->release();
    }
}

TEST_F(PopupSelectorTest, MovesTheHighlightAndRefusesASecondOpening)
{
    auto* content = new UView(Rect(0, 0, 100, 100));
    RowSelector selector(content, nullptr, nullptr);
    RowSelector other(new UView(Rect(0, 0, 50, 50)), nullptr, nullptr);
    // The selector holds its content itself, so the test's reference can go at once.
    other.getContent()->release();
    // Row 1 is selected from the start, which is why the first recorded change switches row 1 off.
    selector.selected = 1;
    bool secondOpened = true;
    // The first step tries the second opening and moves the mouse; a later step presses Return and
    // so ends open.
    handler.step = [&](int count)
    {
        if (count == 1)
        {
            std::int32_t r = 0, c = 0;
            secondOpened = other.open(Point(0, 0), r, c, 0);
            move({10, 25}); // row 1 again: nothing changes
            move({10, 65});
            move({10, 90});
        }
        else
            press(UKeyCode::kReturn);
    };
    std::int32_t row = -1;
    std::int32_t column = -1;
    EXPECT_TRUE(selector.open(Point(200, 200), row, column, 0));
    EXPECT_FALSE(secondOpened);
    EXPECT_EQ(row, 4);
    // y 25 is row 1 and changes nothing; y 65 is row 3, giving -101 and 3; y 90 is row 4, giving
    // -103 and 4. The old row is switched off before the new one is switched on.
    EXPECT_EQ(selector.highlights, (std::vector<std::int32_t>{-101, 3, -103, 4}));
    content->release();
}

TEST_F(PopupSelectorTest, StaysEightPixelsInsideTheMonitorNearItsEdge)
{
    Rect monitor;
    ASSERT_TRUE(UDesktop::get()->getMonitorRect(UDesktop::get()->getPrimaryMonitorIndex(), monitor, false));
    auto* content = new UView(Rect(0, 0, 100, 60));
    RowSelector selector(content, nullptr, nullptr);
    Rect placed;
    handler.step = [&](int)
    {
        // The frame has to be read during the step, since no popup is open once open has returned.
        placed = UPopupSelector::getOpenPopup()->getFrame();
        press(UKeyCode::kEscape);
    };
    std::int32_t row = -1;
    std::int32_t column = -1;
    // Only 10 pixels remain to the right and below, too few for content of 100 by 60, so the popup
    // is pushed back: on a monitor ending at 1920 its right edge must be 1912.
    selector.open(Point(monitor.right - 10, monitor.bottom - 10), row, column, 0);
    EXPECT_EQ(placed.right, monitor.right - 8);
    EXPECT_EQ(placed.bottom, monitor.bottom - 8);
    content->release();
}
