/*
 * Checks that a draw port maps view coordinates to its target, keeps drawing inside the visible
 * area and leaves the target's clip as it found it, and that offscreens and screens give back the
 * contexts they use. Results are read from a recording device's list of calls or from the pixels
 * of a canvas. Much happens only on destruction, when the clip is restored, drawing ends and the
 * back buffer is copied, so scopes and releases come before the checks on them. Offscreens made
 * for a view share one bitmap, which one of them can hold at a time.
 */
#include "ui/graphics/udrawport.h"

#include "base/updatehandler.h"
#include "canvas.h"
#include "recordingdrawdevice.h"
#include "testview.h"
#include "ui/graphics/graphicsservices.h"
#include "ui/graphics/ugraphicspath.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/graphics/upolygon.h"
#include "ui/graphics/uscreen.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Lets unique_ptr give up its reference with release, as reference-counted objects must not be
// deleted directly.
struct Released
{
    void operator()(CmObject* object) const { object->release(); }
};
template <class T> using Owned = std::unique_ptr<T, Released>;

// A view shown on a recording device at origin (10, 20).
struct RecordingFixture : ::testing::Test
{
    RecordingFixture()
    {
        view.origin = Point(10, 20);
        view.setDevice(device.get());
    }
    std::vector<std::string>& calls() { return device->calls; }

    // Declared before the view that points to it, so it is destroyed after it.
    Owned<RecordingDrawDevice> device{new RecordingDrawDevice};
    TestView view;
};

// Puts nothing into the context, so a path can be stroked on a recording device and its transform
// read afterwards.
struct CountingPath : UGraphicsPath
{
    void emit(HDC) override { ++emitted; }
    int emitted = 0;
};
} // namespace

using UDrawPortTest = RecordingFixture;

TEST_F(UDrawPortTest, MapsThroughOffsetAndScale)
{
    {
        UDrawPort port(&view);
        // Drops what opening the port recorded, so the list below starts with the first drawing
        // call.
        calls().clear();
        // From here a point maps to (10 + 2x, 20 + 2y): the rectangle 1,1,3,3 becomes 12,22,16,26.
        port.scaleBy(Point(2, 2));
        port.fillRect(Rect(1, 1, 3, 3));
        port.lineTo(Point(1, 2));
        // A relative move is scaled but not shifted by the origin, which gives 10,0.
        port.moveBy(Point(5, 0));
        // The source rectangle is in bitmap pixels and passes unchanged; only the destination is
        // mapped.
        port.drawBitmap(nullptr, Rect(0, 0, 4, 4), Rect(1, 1, 2, 2), kBitmapNormal);
        UPolygon polygon;
        polygon.addPoint(Point(1, 1));
        port.fillPolygon(polygon);
        EXPECT_EQ(polygon.pointAt(0), Point(1, 1)); // the caller's polygon is kept
        std::int32_t segments[] = {0, 0, 1, 1};
        // The count is of numbers, not of points: two points make four.
        port.drawLineSegments(segments, 4);
        // ... but the caller's segments are mapped in place.
        EXPECT_EQ(segments[2], 12);
        EXPECT_EQ(segments[3], 22);
        Rect clip;
        port.getClipRect(clip);
        EXPECT_EQ(clip, Rect(0, 0, 50, 50));
    }
    // Compared after the scope, because closing the port adds the last two calls: the old clip is
    // set back before drawing ends.
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "fillRect 12,22,16,26",
                           "lineTo 12,24",
                           "moveBy 10,0",
                           "drawBitmap 0,0,4,4 12,22,14,24 4",
                           "fillPolygon 12,22",
                           "drawLineSegments 10,20,12,22",
                           "setClipRect -30000,-30000,30000,30000",
                           "endDrawing",
                       }));
}

TEST_F(UDrawPortTest, ClipsToTheVisibleRectAndRestoresTheTargetClip)
{
    view.visible = Rect(0, 0, 50, 40);
    device->setClipRect(Rect(0, 0, 45, 100)); // the target's own clip, in its pixels
    calls().clear();
    {
        UDrawPort outer(&view);
        Rect clip;
        outer.getClipRect(clip);
        // The view covers 10 to 60 across and 20 to 60 down in target pixels. The target's clip
        // ends at 45, which leaves 45 - 10 = 35 columns and all 40 rows.
        EXPECT_EQ(clip, Rect(0, 0, 35, 40));
        {
            TestView inner;
            // The outer clip ends at 45 and 60 in target pixels, so from this origin 30 columns
            // and 35 rows remain.
            inner.origin = Point(15, 25);
            inner.setDevice(device.get());
            UDrawPort nested(&inner);
            nested.getClipRect(clip);
            EXPECT_EQ(clip, Rect(0, 0, 30, 35)); // bounded by the outer port's clip
            // A port's clip never grows beyond what it found.
            nested.setClipRect(Rect(-50, -50, 500, 500));
            nested.getClipRect(clip);
            EXPECT_EQ(clip, Rect(0, 0, 30, 35));
        }
        // Closing the nested port has put the outer port's clip back.
        outer.getClipRect(clip);
        EXPECT_EQ(clip, Rect(0, 0, 35, 40));
    }
    Rect restored;
    device->getClipRect(restored);
    EXPECT_EQ(restored, Rect(0, 0, 45, 100));
    EXPECT_EQ(calls().front(), "beginDrawing");
}

TEST_F(UDrawPortTest, EmptyVisibleRectDrawsNothing)
{
    Canvas canvas(8, 8);
    TestView hidden;
    // Clipping has to suppress the drawing here, as the port does have a target.
    hidden.visible = Rect(0, 0, 0, 0);
    hidden.setDevice(canvas.device);
    UDrawPort port(&hidden);
    port.setBrushColor(0);
    port.fillRect(Rect(0, 0, 8, 8));
    port.lineTo(Point(7, 7));
    EXPECT_TRUE(canvas.inked().empty());
}

TEST_F(UDrawPortTest, PenBrushAndFontReachTheTarget)
{
    UDrawPort port(&view);
    UPen pen(12);
    pen.alpha = 0.5f;
    // getPen gives access to the pen itself, so the alpha written here would survive if
    // setPenColor changed only the colour.
    port.getPen().alpha = 0.25f;
    port.setPenColor(3);
    EXPECT_EQ(device->getPen().alpha, 1.0f); // a new default pen
    port.setPen(pen);
    EXPECT_EQ(device->getPen().alpha, 0.5f);
    UBrush brush(4);
    brush.alpha = 0.5f;
    port.setBrush(brush);
    EXPECT_EQ(device->getBrush().alpha, 0.5f);
    port.setBrushColor(5);
    EXPECT_EQ(device->getBrush().alpha, 1.0f);
    EXPECT_EQ(&port.getBrush(), &device->getBrush());

    // The text size follows the vertical factor: 12 * 2 is 24, and the horizontal factor of 1
    // plays no part.
    port.scaleBy(Point(1, 2));
    port.setFont(UFont(0, u"Arial", 12));
    EXPECT_EQ(device->getFont().getSize(), 24);
}

TEST_F(UDrawPortTest, PathsTakeThePortTransform)
{
    UDrawPort port(&view);
    // Unequal factors show that the path receives the horizontal one as its own value.
    port.scaleBy(Point(3, 1));
    CountingPath path;
    port.strokePath(path, false);
    EXPECT_EQ(path.transform.offsetX, 10);
    EXPECT_EQ(path.transform.offsetY, 20);
    EXPECT_EQ(path.transform.scaleX, 3);
}

TEST_F(UDrawPortTest, EraseUsesTheWindowBackground)
{
    UBrush background(UColor::fromPacked(0x112233));
    view.style = &background;
    UDrawPort port(&view);
    calls().clear();
    port.eraseRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(calls(), std::vector<std::string>{"fillRect 10,20,15,25"});
    // The view's brush is used for the fill and is still the device's brush afterwards.
    EXPECT_EQ(device->getBrush().getColor(), background.getColor());
}

TEST(UDrawPortWithoutTargetTest, DoesNothing)
{
    TestView nowhere;
    UDrawPort port(&nowhere);
    EXPECT_EQ(port.getTarget(), nullptr);
    port.fillRect(Rect(0, 0, 4, 4));
    port.setClipRect(Rect(0, 0, 4, 4));
    // Starts with other values to show that the rectangle is overwritten with an empty one and not
    // left alone.
    Rect clip(1, 1, 1, 1);
    port.getClipRect(clip);
    EXPECT_EQ(clip, Rect());
    EXPECT_EQ(port.getStringWidth(u"x"), 0);
    EXPECT_FALSE(port.drawBitmapAt(nullptr, Point(), kBitmapNormal));
    // Without a target the colour has nowhere to go, and getPen keeps answering a default pen.
    port.setPenColor(3);
    EXPECT_EQ(port.getPen().color, UColor::standard(0));
    UPolygon polygon;
    port.framePolygon(polygon);
}

namespace
{
// A window shown on a canvas, with the shared back buffer for double
// buffering made for a 64 by 32 desktop.
struct DoubleBuffering : ::testing::Test
{
    struct Desktop : GraphicsServices
    {
        Rect desktopRect() override { return size; }
        // Kept changeable so a test can enlarge the desktop and have the shared bitmap made again.
        Rect size{0, 0, 64, 32};
    };

    DoubleBuffering()
    {
        // The services come first, since the shared bitmap takes its size from the desktop they
        // report.
        GraphicsServices::install(&desktop);
        UOffscreen::recreateSharedBitmap();
        window.setDevice(canvas.device);
        child.window = &window;
        child.windowOffset = Point(4, 2);
        child.visible = Rect(0, 0, 10, 6);
    }
    ~DoubleBuffering() override
    {
        // Taken down in reverse order; the services must be uninstalled before the desktop member
        // they point to is destroyed.
        UOffscreen::releaseSharedBitmap();
        GraphicsServices::install(nullptr);
    }

    Desktop desktop;
    Canvas canvas{64, 32};
    TestView window;
    TestView child{&window};
};
} // namespace

TEST_F(DoubleBuffering, ClosingThePortCopiesTheAreaToTheWindow)
{
    {
        // The port takes over the offscreen and releases it on closing, which the count of 0 at
        // the end confirms.
        UDrawPort port(&child, new UOffscreen(&child, Rect(0, 0, 10, 6)), nullptr, 0);
        ASSERT_EQ(port.getFlags() & UDrawPort::kFlushToWindow, UDrawPort::kFlushToWindow);
        EXPECT_EQ(child.registrations, std::vector<int>{1});
        port.setBrushColor(0);
        port.fillRect(Rect(-5, -5, 50, 50));
        EXPECT_TRUE(canvas.inked().empty()); // nothing on the window yet
    }
    EXPECT_EQ(child.registrations, (std::vector<int>{1, -1}));
    EXPECT_EQ(canvas.row(1), std::string(64, '.'));
    // The area of 10 by 6 at offset (4, 2) covers columns 4 to 13 and rows 2 to 7, although the
    // fill asked for far more.
    EXPECT_EQ(canvas.row(2), std::string(4, '.') + std::string(10, '#') + std::string(50, '.'));
    EXPECT_EQ(canvas.row(7), canvas.row(2));
    EXPECT_EQ(canvas.row(8), std::string(64, '.'));
    EXPECT_EQ(UOffscreen::sharedOffscreenCount(), 0);
}

TEST_F(DoubleBuffering, NestedPassDrawsStraightToTheWindowInItsArea)
{
    // Holds the shared bitmap for the whole test, so the nested offscreen cannot be activated.
    UDrawPort outer(&child, new UOffscreen(&child, Rect(0, 0, 10, 6)), nullptr, 0);
    TestView inner{&window};
    inner.window = &window;
    inner.windowOffset = Point(20, 10);
    // The origin equals the window offset because the fallback draws on the window's own device
    // and not into a buffer.
    inner.origin = Point(20, 10);
    inner.visible = Rect(0, 0, 4, 4);
    inner.setDevice(canvas.device);
    {
        // The offscreen is smaller than the visible 4 by 4, and its area still limits the drawing:
        // columns 20 and 21, rows 10 and 11.
        UDrawPort nested(&inner, new UOffscreen(&inner, Rect(0, 0, 2, 2)), nullptr, 0);
        EXPECT_EQ(nested.getFlags() & UDrawPort::kFlushToWindow, 0);
        EXPECT_EQ(nested.getTarget(), canvas.device);
        nested.setBrushColor(0);
        nested.fillRect(Rect(0, 0, 4, 4));
    }
    // Clipped to the failed offscreen's area.
    EXPECT_EQ(canvas.row(10), std::string(20, '.') + "##" + std::string(42, '.'));
    EXPECT_EQ(canvas.row(12), std::string(64, '.'));
}

TEST_F(DoubleBuffering, AreasBeyondTheDesktopCannotBeActivated)
{
    // 61 columns would fit a desktop of 64, but at the child's offset of 4 they end at 65.
    Owned<UOffscreen> offscreen(new UOffscreen(&child, Rect(0, 0, 61, 10)));
    EXPECT_FALSE(offscreen->activate(false));
    desktop.size = Rect(0, 0, 80, 40);
    UOffscreen::recreateSharedBitmap();
    EXPECT_EQ(UOffscreen::sharedBitmapSize(), Point(80, 40));
    // The same offscreen can be tried again after a failure; 65 is now within 80.
    EXPECT_TRUE(offscreen->activate(false));
}

TEST_F(DoubleBuffering, SharedOffscreensGoInEitherOrder)
{
    // Inner first: the one never activated deletes nothing.
    auto* outer = new UOffscreen(&child, Rect(0, 0, 4, 4));
    ASSERT_TRUE(outer->activate(true));
    auto* inner = new UOffscreen(&child, Rect(0, 0, 4, 4));
    // Refused because the outer one holds the shared bitmap.
    EXPECT_FALSE(inner->activate(true));
    EXPECT_NE(outer->getDC(), nullptr);
    inner->release();
    EXPECT_EQ(GetObjectType(outer->getDC()), static_cast<DWORD>(OBJ_MEMDC));
    // The handle is remembered to be tested after the release. GetObjectType answers 0 once a
    // context no longer exists.
    HDC context = outer->getDC();
    outer->release();
    EXPECT_EQ(GetObjectType(context), 0u);
    EXPECT_TRUE(child.temporary.empty());

    // Outer first, while the other lives: its context and registration go.
    outer = new UOffscreen(&child, Rect(0, 0, 4, 4));
    ASSERT_TRUE(outer->activate(true));
    inner = new UOffscreen(&child, Rect(0, 0, 4, 4));
    context = outer->getDC();
    outer->release();
    EXPECT_EQ(GetObjectType(context), 0u);
    EXPECT_EQ(child.temporary.size(), 0u);
    // The shared bitmap is free for the next activation.
    EXPECT_TRUE(inner->activate(false));
    inner->release();
}

TEST(UOffscreenTest, BitmapIsToldOnceWhenTheOffscreenGoes)
{
    struct Recorder : CmObject
    {
        void updateFrom(CmObject*, std::int32_t message) override { messages.push_back(message); }
        // Collects the messages themselves, so both their number and their value can be checked.
        std::vector<std::int32_t> messages;
    } recorder;
    UpdateHandler::instance();
    auto* bitmap = new UBitmap(Point(4, 4));
    bitmap->addDependent(&recorder);
    auto* offscreen = new UOffscreen(bitmap, nullptr);
    EXPECT_TRUE(recorder.messages.empty());
    // Releasing the offscreen sends the one message; creating it sent none.
    offscreen->release();
    EXPECT_EQ(recorder.messages, std::vector<std::int32_t>{1});
    bitmap->removeDependent(&recorder);
    bitmap->release();
}

TEST(UScreenTest, GivesTheWindowContextBackAndRegisters)
{
    TestView window;
    window.windowContext = CreateCompatibleDC(nullptr);
    // With no context given, the screen asks the window for one and has to hand it back when it
    // goes.
    auto* screen = new UScreen(&window, nullptr);
    EXPECT_EQ(screen->getDC(), window.windowContext);
    EXPECT_EQ(window.temporary.size(), 1u);
    screen->release();
    EXPECT_EQ(window.released, std::vector<HDC>{window.windowContext});
    EXPECT_TRUE(window.temporary.empty());

    // The fake window did not destroy its context on getting it back, so the same one serves as
    // the caller's own and is deleted once, at the end.
    HDC given = window.windowContext;
    screen = new UScreen(&window, given);
    screen->release();
    EXPECT_EQ(window.released.size(), 1u); // a given context stays the caller's
    DeleteDC(given);
}
