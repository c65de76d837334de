// The animations: the steps of film strips, turns and fades, what they draw
// in place of an animated bitmap, and the standard animations by name.

#include "ui/values/uanimation.h"

#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "platform/win32/pngfile.h"
#include "tests/ui_graphics/canvas.h"
#include "ui/graphics/uanimatedbitmap.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/ufilmstrip.h"
#include "ui/values/ublendanimation.h"
#include "ui/values/ufilmstripanimation.h"
#include "ui/values/urotateanimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A 32-bit opaque bitmap, its left half red and its right half blue.
UDIBitmap* redBlueBitmap(std::int32_t size)
{
    auto* bitmap = new UDIBitmap(Point(size, size), 32, nullptr);
    for (std::int32_t y = 0; y < size; ++y)
    {
        std::uint8_t* p = bitmap->getRow(y);
        for (std::int32_t x = 0; x < size; ++x, p += 4)
        {
            const bool left = x < size / 2;
            p[0] = left ? 0 : 255;
            p[1] = 0;
            p[2] = left ? 255 : 0;
            p[3] = 255;
        }
    }
    return bitmap;
}

// The bitmap drawn whole into a white canvas of its size.
void drawWhole(Canvas& canvas, UBitmap& bitmap)
{
    PatBlt(canvas.device->getDC(), 0, 0, canvas.width, canvas.height, WHITENESS);
    const Rect whole(0, 0, bitmap.getWidth(), bitmap.getHeight());
    canvas.device->drawBitmap(&bitmap, whole, Rect(0, 0, canvas.width, canvas.height), kBitmapNormal);
}

// Ticks until the run ends; the number of the tick that ended it, or 0 when
// it still ran after limit ticks.
std::int32_t tickUntilEnd(UAnimation& animation, std::int32_t limit)
{
    for (std::int32_t tick = 1; tick <= limit; ++tick)
    {
        animation.tick();
        if (!animation.isRunning())
            return tick;
    }
    return 0;
}

// A black bitmap of that size.
UDIBitmap* blackBitmap(std::int32_t width, std::int32_t height)
{
    auto* bitmap = new UDIBitmap(Point(width, height), 24, nullptr);
    bitmap->setConstantAlpha(-1);
    return bitmap;
}
} // namespace

// A film strip shows a frame at each tick and moves on; the numbers are the
// frame to come after each tick. A run that does not loop ends at the tick
// after its last frame.
TEST(UFilmStripAnimationTest, StepsAsItsFlagsSay)
{
    const struct
    {
        const char* name;
        std::int32_t frames;
        std::uint16_t flags;
        std::vector<std::int32_t> next;
        std::int32_t endingTick; // 0: runs on
    } cases[] = {
        {"forwards once", 4, 0, {1, 2, 3, 4}, 5},
        // shows 0 1 2 3 2 1 0 0 1
        {"back and forth, looping", 4, UAnimation::kBackAndForth | 1, {1, 2, 3, 4, 1, 0, -1, 1, 2}, 0},
        // shows 2 1 0 2 1 0
        {"backwards, looping", 3, UAnimation::kBackwards | 1, {1, 0, -1, 1, 0, -1}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedRef<UDIBitmap> source(blackBitmap(c.frames, 1));
        SharedRef<UFilmStrip> strip(new UFilmStrip(source, c.frames, UFilmStrip::kHorizontal, 10, 0));
        SharedRef<UFilmStripAnimation> animation(new UFilmStripAnimation(nullptr, strip));
        animation->setFlags(static_cast<std::uint16_t>(animation->getFlags() | c.flags));
        animation->start();
        std::vector<std::int32_t> next;
        std::int32_t ended = 0;
        for (std::int32_t tick = 1; tick <= static_cast<std::int32_t>(c.next.size()) + 1 && !ended; ++tick)
        {
            animation->tick();
            if (!animation->isRunning())
                ended = tick;
            else if (next.size() < c.next.size())
                next.push_back(animation->getFrame());
        }
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(ended, c.endingTick);
        animation->stop();
    }
}

// A stop asked for with finish lets a looping strip end its pass (or, with
// "interrupt", ends at the next tick); stop ends it at once and it draws
// nothing. The end tells the dependents.
TEST(UFilmStripAnimationTest, FinishEndsThePassAndStopEndsAtOnce)
{
    struct Dependent : FObject
    {
        void notifyChanged(FUnknown*, std::int32_t message) override { messages.push_back(message); }
        std::vector<std::int32_t> messages;
    };
    UpdateHandler::instance(true);
    SharedRef<UDIBitmap> source(blackBitmap(4, 1));
    SharedRef<UFilmStrip> strip(new UFilmStrip(source, 4, UFilmStrip::kHorizontal, 10, 0));
    const struct
    {
        const char* name;
        std::uint16_t flags;
        std::int32_t endingTick; // after finish at the second tick
    } cases[] = {
        {"finish", 1, 3},           // frames 2 and 3 still show
        {"interrupt", 0x40 | 1, 1}, // the next tick ends it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedRef<UFilmStripAnimation> animation(new UFilmStripAnimation(nullptr, strip));
        Dependent dependent;
        animation->addDependent(&dependent);
        animation->setFlags(static_cast<std::uint16_t>(animation->getFlags() | c.flags));
        animation->start();
        EXPECT_EQ(tickUntilEnd(*animation, 2), 0);
        animation->finish();
        EXPECT_TRUE(animation->isRunning()) << "finish leaves the timer";
        EXPECT_EQ(tickUntilEnd(*animation, 10), c.endingTick);
        EXPECT_EQ(dependent.messages, std::vector<std::int32_t>{1});
        animation->removeDependent(&dependent);
    }

    SharedRef<UFilmStripAnimation> stopped(new UFilmStripAnimation(nullptr, strip));
    stopped->setFlags(static_cast<std::uint16_t>(stopped->getFlags() | 1));
    stopped->start();
    stopped->tick();
    stopped->stop();
    EXPECT_FALSE(stopped->isRunning());
    Canvas canvas(1, 1);
    EXPECT_TRUE(stopped->draw(*canvas.device, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1)));
    EXPECT_EQ(canvas.row(0), ".") << "a stopped strip draws nothing";
}

// A turn goes 0.1 radian a tick, redraws 63 times and ends at the 64th
// tick; at about half a turn the halves of the picture have changed sides,
// and what the turn leaves out of the square shows what lies below.
TEST(URotateAnimationTest, TurnsTheDelegateOnceRound)
{
    SharedRef<UDIBitmap> picture(redBlueBitmap(8));
    SharedRef<UAnimatedBitmap> animated(new UAnimatedBitmap(picture));
    SharedRef<UAnimation> animation(createAnimation("rotate", nullptr, animated));
    ASSERT_TRUE(animation);
    ASSERT_TRUE(animation->isTypeOf("URotateAnimation", false));
    EXPECT_EQ(animation->getInterval(), 10);
    animation->start();
    animated->setRunningAnimation(animation);

    Canvas canvas(8, 8);
    drawWhole(canvas, *animated);
    EXPECT_EQ(canvas.at(1, 4), RGB(255, 0, 0)) << "not turned yet";
    EXPECT_EQ(canvas.at(6, 4), RGB(0, 0, 255));

    for (int tick = 0; tick < 8; ++tick)
        animation->tick();
    drawWhole(canvas, *animated);
    // The blend of nothing over white may round a step down.
    for (const Point corner : {Point(0, 0), Point(7, 7)})
    {
        const COLORREF shown = canvas.at(corner.x, corner.y);
        EXPECT_GE(std::min({GetRValue(shown), GetGValue(shown), GetBValue(shown)}), 250)
            << "a corner the eighth of a turn leaves out: " << corner.x;
    }

    for (int tick = 0; tick < 23; ++tick)
        animation->tick();
    drawWhole(canvas, *animated);
    EXPECT_EQ(canvas.at(1, 4), RGB(0, 0, 255)) << "turned about half round";
    EXPECT_EQ(canvas.at(6, 4), RGB(255, 0, 0));

    // 31 ticks so far: 32 more redraw, the 64th ends the run.
    EXPECT_EQ(tickUntilEnd(*animation, 40), 33);
    animated->setRunningAnimation(nullptr);

    // A larger picture an eighth of a turn round, to be looked at.
    SharedRef<UDIBitmap> large(redBlueBitmap(48));
    SharedRef<UAnimatedBitmap> shown(new UAnimatedBitmap(large));
    SharedRef<UAnimation> turning(createAnimation("rotate", nullptr, shown));
    turning->start();
    for (int tick = 0; tick < 8; ++tick)
        turning->tick();
    shown->setRunningAnimation(turning);
    Canvas eighth(48, 48);
    drawWhole(eighth, *shown);
    shown->setRunningAnimation(nullptr);
    EXPECT_TRUE(win32::saveBitmapAsPng(eighth.bitmap->getHandle(), u"rotated_frame.png"));
}

// A fade steps the opacity by 8: from an opaque delegate it fades out,
// then (back and forth) in again; asked to stop it ends once the opacity
// comes within 8 of the delegate's own. A delegate of its own opacity
// starts fading in. Drawn, the delegate shows at the opacity over what lies
// below.
TEST(UBlendAnimationTest, FadesOutAndInAndEndsNearTheDelegatesOpacity)
{
    SharedRef<UDIBitmap> red(new UDIBitmap(Point(2, 2), 32, nullptr));
    red->fill(RgbColor(0xFFFF, 0, 0));
    SharedRef<UAnimatedBitmap> animated(new UAnimatedBitmap(red));
    SharedRef<UAnimation> made(createAnimation("blend", nullptr, animated));
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->isTypeOf("UBlendAnimation", false));
    auto& blend = static_cast<UBlendAnimation&>(*made);
    EXPECT_EQ(blend.getFlags(), 0x1030) << "stopped, back and forth";
    EXPECT_EQ(blend.getInterval(), 20);
    blend.start();
    EXPECT_EQ(blend.getTargetAlpha(), 255);
    EXPECT_EQ(blend.getPhase(), UBlendAnimation::kFadingOut);

    animated->setRunningAnimation(&blend);
    Canvas canvas(2, 2);
    for (int tick = 0; tick < 16; ++tick)
        blend.tick();
    EXPECT_EQ(blend.getAlpha(), 255 - 128);
    drawWhole(canvas, *animated);
    const COLORREF half = canvas.at(1, 1);
    EXPECT_NEAR(GetRValue(half), 255, 2);
    EXPECT_NEAR(GetGValue(half), 128, 3) << "half of the white below shows through";

    // Out to 0 at the 32nd tick, where a back-and-forth fade turns.
    EXPECT_EQ(tickUntilEnd(blend, 16), 0);
    EXPECT_EQ(blend.getAlpha(), 0);
    EXPECT_EQ(blend.getPhase(), UBlendAnimation::kFadingIn);
    drawWhole(canvas, *animated);
    EXPECT_EQ(canvas.at(0, 0), RGB(255, 255, 255));

    EXPECT_EQ(tickUntilEnd(blend, 10), 0);
    blend.finish();
    // 80 now: 21 more steps of 8 reach 248, within 8 of 255.
    EXPECT_EQ(tickUntilEnd(blend, 40), 21);
    EXPECT_EQ(blend.getAlpha(), 255);
    animated->setRunningAnimation(nullptr);

    red->setConstantAlpha(100);
    blend.start();
    EXPECT_EQ(blend.getTargetAlpha(), 100);
    EXPECT_EQ(blend.getAlpha(), 100);
    EXPECT_EQ(blend.getPhase(), UBlendAnimation::kFadingIn);
    blend.stop();
}

// Only an animated bitmap has standard animations, and only by their exact
// names.
TEST(UAnimationTest, StandardAnimationsByExactName)
{
    SharedRef<UDIBitmap> plain(blackBitmap(2, 2));
    SharedRef<UAnimatedBitmap> animated(new UAnimatedBitmap(plain));
    const struct
    {
        const char* name;
        UBitmap* bitmap;
        const char* made; // null: none
    } cases[] = {
        {"blend", animated, "UBlendAnimation"}, {"rotate", animated, "URotateAnimation"},
        {"Blend", animated, nullptr},           {"blend", plain, nullptr},
        {"spin", animated, nullptr},            {nullptr, animated, nullptr},
        {"rotate", nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        SharedRef<UAnimation> animation(createAnimation(c.name, nullptr, c.bitmap));
        if (c.made)
            EXPECT_TRUE(animation && animation->isTypeOf(c.made, false));
        else
            EXPECT_FALSE(animation);
    }
}
