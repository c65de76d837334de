// Animations of descriptions: the "animation" resources and the standard
// animations a description hands out, and the event handlers that start
// and stop them for a view.

#include "base/sharedref.h"
#include "ui/description/uanimationexecutor.h"
#include "ui/description/uidescription.h"
#include "ui/description/uidescriptionreader.h"
#include "ui/description/uieventcollection.h"
#include "ui/description/uistructuralelements.h"
#include "ui/graphics/uanimatedbitmap.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/ufilmstrip.h"
#include "ui/values/uanimation.h"
#include "ui/values/ufilmstripanimation.h"
#include "ui/values/uview.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
UIDescription* parse(const char* text)
{
    UIDescriptionReader reader(text, static_cast<std::int32_t>(std::strlen(text)));
    EXPECT_TRUE(reader.parse(nullptr)) << text;
    return reader.takeDescription(true);
}

// A film strip of that many 2-by-2 frames side by side.
UFilmStrip* makeStrip(std::int32_t frames)
{
    SharedRef<UDIBitmap> source(new UDIBitmap(Point(2 * frames, 2), 32, nullptr));
    return new UFilmStrip(source, frames, UFilmStrip::kHorizontal, 10, 0);
}

// Gives a bitmap resource of the description its object, as reading it
// from its file would.
void giveObject(UIDescription& description, const char* name, UBitmap* object)
{
    UIElement* element = description.findBitmapElement(name);
    ASSERT_NE(element, nullptr) << name;
    static_cast<UIBitmapElement*>(element)->setBitmap(object);
}
} // namespace

// An "animation" resource over a film strip plays it with the resource's
// mode; any other name, or a resource whose bitmap is no film strip, is a
// standard animation of the bitmap, or none.
TEST(UIDescriptionAnimations, ResourcesPlayFilmStripsAndOtherNamesAreStandard)
{
    SharedRef<UIDescription> description(
        parse("<resources><filmstrip name=\"glow\" path=\"glow.bmp\" framecount=\"3\"/>"
              "<bitmap name=\"still\" path=\"still.bmp\"/>"
              "<animation name=\"pulse\" bitmap=\"glow\" mode=\"backward repeat interrupt\"/>"
              "<animation name=\"rotate\" bitmap=\"still\"/>"
              "<animation name=\"lost\" bitmap=\"nothing\"/></resources>"));
    giveObject(*description, "glow", makeStrip(3));
    giveObject(*description, "still", new UDIBitmap(Point(2, 2), 32, nullptr));
    SharedRef<UView> view(new UView(Rect(0, 0, 2, 2)));
    SharedRef<UDIBitmap> picture(new UDIBitmap(Point(2, 2), 32, nullptr));
    SharedRef<UAnimatedBitmap> animated(new UAnimatedBitmap(picture));

    SharedRef<UAnimation> pulse(description->getAnimation("pulse", view, animated));
    ASSERT_TRUE(pulse && pulse->isTypeOf("UFilmStripAnimation", false));
    EXPECT_EQ(pulse->getFlags(), UAnimation::kStopped | 0x20 | 0x40 | 0x1) << "the mode in the low byte";
    EXPECT_EQ(pulse->getView(), view.get());
    pulse->start();
    EXPECT_EQ(static_cast<UFilmStripAnimation&>(*pulse).getFrame(), 2) << "backwards from the last frame";
    pulse->stop();

    const struct
    {
        const char* name;
        UBitmap* bitmap;
        const char* made; // null: none
    } cases[] = {
        // A resource whose bitmap is not a film strip: the standard one.
        {"rotate", animated, "URotateAnimation"},
        // No resource of the name.
        {"blend", animated, "UBlendAnimation"},
        {"lost", animated, nullptr},
        {"pulse2", animated, nullptr},
        {"blend", picture, nullptr},
        {nullptr, animated, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        SharedRef<UAnimation> animation(description->getAnimation(c.name, view, c.bitmap));
        if (c.made)
            EXPECT_TRUE(animation && animation->isTypeOf(c.made, false));
        else
            EXPECT_FALSE(animation);
    }
}

// The handlers of a view: the event started last runs; another event's
// handler stops it at once, an event without a handler lets it end at its
// next step, and the end gives the bitmap back to itself. A view that goes
// takes its handlers with it.
TEST(UIEventCollectionTest, AnimationHandlersStartStopAndEndWithTheirView)
{
    UIEventCollection& events = UIEventCollection::instance();
    auto* view = new UView(Rect(0, 0, 2, 2));
    SharedRef<UFilmStrip> strip(makeStrip(3));
    SharedRef<UDIBitmap> picture(new UDIBitmap(Point(2, 2), 32, nullptr));
    SharedRef<UAnimatedBitmap> animated(new UAnimatedBitmap(picture));
    auto* on = new UAnimationExecutor(new UFilmStripAnimation(view, strip), animated);
    auto* off = new UAnimationExecutor(new UFilmStripAnimation(view, strip), animated);
    ASSERT_TRUE(events.setHandler(view, 4, on));
    ASSERT_TRUE(events.setHandler(view, 5, off));
    UAnimation* first = on->getAnimation();
    UAnimation* second = off->getAnimation();

    EXPECT_TRUE(events.fire(view, 4));
    EXPECT_TRUE(first->isRunning());
    EXPECT_EQ(animated->getRunningAnimation(), first);

    EXPECT_TRUE(events.fire(view, 5));
    EXPECT_FALSE(first->isRunning()) << "stopped at once";
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(animated->getRunningAnimation(), second);

    EXPECT_TRUE(events.fire(view, 0)) << "no handler: the running one ends its pass";
    EXPECT_TRUE(second->isRunning());
    EXPECT_TRUE(second->getFlags() & UAnimation::kStopped);
    for (int tick = 0; tick < 3; ++tick)
        second->tick();
    EXPECT_TRUE(second->isRunning()) << "three frames still show";
    second->tick();
    EXPECT_FALSE(second->isRunning());
    EXPECT_EQ(animated->getRunningAnimation(), nullptr) << "the end gives the bitmap back";

    EXPECT_TRUE(events.fire(view, 4));
    EXPECT_EQ(animated->getRunningAnimation(), first);
    UView* other = new UView(Rect(0, 0, 1, 1));
    EXPECT_FALSE(events.fire(other, 4)) << "a view without handlers";
    other->release();

    view->release();
    EXPECT_FALSE(events.hasEntry(view)) << "the view's handlers went with it";
    EXPECT_EQ(animated->getRunningAnimation(), nullptr) << "no running animation outlives its handler";
}
