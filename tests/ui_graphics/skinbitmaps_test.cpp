// Bitmaps and collections found by name in the application's description,
// through the services the description layer installs, and the animated
// bitmap.

#include "ui/graphics/uanimatedbitmap.h"
#include "ui/graphics/uskinbitmap.h"
#include "ui/graphics/uskinbitmapcollection.h"

#include "base/sharedref.h"
#include "canvas.h"
#include "ui/graphics/graphicsservices.h"
#include "ui/graphics/imaginglibrary.h"
#include "ui/graphics/udibitmap.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// A description of named bitmaps and collections that a test changes and
// then "reloads".
struct FakeSkin : GraphicsServices
{
    FakeSkin() { GraphicsServices::install(this); }
    ~FakeSkin() override
    {
        GraphicsServices::install(nullptr);
        clear();
    }
    void clear()
    {
        for (auto& entry : bitmaps)
            entry.second->release();
        for (auto& entry : collections)
            entry.second->release();
        bitmaps.clear();
        collections.clear();
    }
    // A solid bitmap of the size and colour under the name.
    UBitmap* setBitmap(const std::string& name, Point size, COLORREF color)
    {
        auto* bitmap = new UDIBitmap(size, 32, nullptr);
        bitmap->fill(
            RgbColor::fromPacked((GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color)));
        if (bitmaps.count(name))
            bitmaps[name]->release();
        bitmaps[name] = bitmap;
        return bitmap;
    }
    bool hasDescription() override { return loaded; }
    UBitmap* findSkinBitmap(const char* name) override
    {
        auto it = bitmaps.find(name);
        if (!loaded || it == bitmaps.end())
            return nullptr;
        it->second->addRef();
        return it->second;
    }
    UBitmapCollection* findSkinBitmapCollection(const char* name) override
    {
        auto it = collections.find(name);
        if (!loaded || it == collections.end())
            return nullptr;
        it->second->addRef();
        return it->second;
    }

    bool loaded = true;
    std::map<std::string, UBitmap*> bitmaps;
    std::map<std::string, UBitmapCollection*> collections;
};

COLORREF drawnAt(UBitmap& bitmap, Point size, Point probe)
{
    Canvas canvas(size.x, size.y);
    canvas.device->drawBitmap(&bitmap, Rect(0, 0, size.x, size.y), Rect(0, 0, size.x, size.y), kBitmapNormal);
    return canvas.at(probe.x, probe.y);
}
} // namespace

TEST(USkinBitmapTest, FollowsTheDescriptionAcrossReloads)
{
    FakeSkin skin;
    UBitmap* first = skin.setBitmap("knob", Point(4, 3), RGB(255, 0, 0));
    USkinBitmap bitmap("knob");
    EXPECT_TRUE(bitmap.isValid());
    EXPECT_EQ(bitmap.getBitmap(), first);
    EXPECT_EQ(bitmap.getWidth(), 4);
    EXPECT_EQ(drawnAt(bitmap, Point(4, 3), Point(1, 1)), RGB(255, 0, 0));

    // A copy keeps what it was made with and does not follow reloads.
    SharedRef<USkinBitmap> copy(static_cast<USkinBitmap*>(bitmap.clone()));

    UBitmap* second = skin.setBitmap("knob", Point(6, 5), RGB(0, 0, 255));
    SkinListener::descriptionReloaded();
    EXPECT_EQ(bitmap.getBitmap(), second);
    EXPECT_EQ(bitmap.getHeight(), 5);
    EXPECT_EQ(drawnAt(bitmap, Point(6, 5), Point(1, 1)), RGB(0, 0, 255));
    EXPECT_EQ(copy->getWidth(), 4);

    // A description without the name leaves it invalid: size 0, nothing drawn.
    skin.clear();
    SkinListener::descriptionReloaded();
    EXPECT_FALSE(bitmap.isValid());
    EXPECT_EQ(bitmap.getWidth(), 0);
    EXPECT_EQ(bitmap.getHandle(), nullptr);
    EXPECT_EQ(bitmap.getTransparentColor(), nullptr);
    EXPECT_EQ(drawnAt(bitmap, Point(6, 5), Point(1, 1)), RGB(255, 255, 255));
    EXPECT_FALSE(bitmap.resize(Point(2, 2)));
    bitmap.setTransparentColor(RgbColor(0, 0, 0));
    UBitmap* copied = bitmap.copyRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(copied, nullptr);
}

// Its class tests name UBitmap, not the delegating class it is built on;
// the same holds for the animated bitmap.
TEST(USkinBitmapTest, ClassTests)
{
    FakeSkin skin;
    USkinBitmap skinBitmap("none");
    UAnimatedBitmap animated(nullptr);
    for (UBitmap* bitmap : std::initializer_list<UBitmap*>{&skinBitmap, &animated})
    {
        EXPECT_TRUE(bitmap->isTypeOf("UBitmap", true)) << bitmap->className();
        EXPECT_TRUE(bitmap->isTypeOf("CmObject", true)) << bitmap->className();
        EXPECT_FALSE(bitmap->isTypeOf("UDelegatedBitmap", true)) << bitmap->className();
    }
    EXPECT_STREQ(skinBitmap.className(), "USkinBitmap");
    EXPECT_STREQ(animated.className(), "UAnimatedBitmap");
}

// Resizing draws the skin's own bitmap into one of the new size, which
// stands for the name until the next reload.
TEST(USkinBitmapTest, ResizeStartsFromTheSkinsBitmap)
{
    // The blend the application loads at start-up, which gives the new
    // bitmap its alpha.
    ImagingLibrary::load();
    FakeSkin skin;
    UBitmap* original = skin.setBitmap("panel", Point(4, 4), RGB(0, 128, 0));
    USkinBitmap bitmap("panel");
    EXPECT_FALSE(bitmap.resize(Point(4, 4)));
    ASSERT_TRUE(bitmap.resize(Point(10, 8)));
    EXPECT_NE(bitmap.getBitmap(), original);
    EXPECT_EQ(bitmap.getWidth(), 10);
    EXPECT_EQ(bitmap.getHeight(), 8);
    EXPECT_EQ(original->getWidth(), 4);
    EXPECT_EQ(drawnAt(bitmap, Point(10, 8), Point(9, 7)), RGB(0, 128, 0));
    // A second resize starts again from the skin's 4 by 4 bitmap.
    ASSERT_TRUE(bitmap.resize(Point(2, 2)));
    EXPECT_EQ(bitmap.getWidth(), 2);
    SkinListener::descriptionReloaded();
    EXPECT_EQ(bitmap.getBitmap(), original);
    ImagingLibrary::unload();
}

TEST(USkinBitmapCollectionTest, ResolvesByNameAndKeepsItWithoutADescription)
{
    FakeSkin skin;
    auto* frames = new UBitmapCollection(new UBitmap(Point(2, 2)));
    frames->add(new UBitmap(Point(3, 3)));
    skin.collections["frames"] = frames;

    // The name is the collection's own copy.
    std::string name = "frames";
    USkinBitmapCollection collection(name.c_str());
    name = "xxxxxx";
    EXPECT_TRUE(collection.isValid());
    EXPECT_EQ(collection.count(), 2);
    EXPECT_TRUE(collection.select(1));
    EXPECT_EQ(collection.getCurrent(), frames->at(1));
    EXPECT_TRUE(collection.add(new UBitmap(Point(4, 4))));
    EXPECT_EQ(frames->count(), 3);

    // A reload that leaves no description keeps the collection.
    skin.loaded = false;
    SkinListener::descriptionReloaded();
    EXPECT_EQ(collection.getResolved(), frames);

    // A reload of a description without the name drops it.
    skin.loaded = true;
    skin.clear();
    SkinListener::descriptionReloaded();
    EXPECT_FALSE(collection.isValid());
    EXPECT_EQ(collection.count(), 0);
    EXPECT_EQ(collection.at(0), nullptr);
    EXPECT_EQ(collection.getCurrent(), nullptr);
    EXPECT_FALSE(collection.select(0));
    EXPECT_FALSE(collection.add(new UBitmap(Point(1, 1))));
    EXPECT_FALSE(collection.addResource(5, nullptr));
}

TEST(UAnimatedBitmapTest, TheRunningAnimationDrawsInPlaceOfTheDelegate)
{
    struct Animation : BitmapAnimation
    {
        bool draw(UDrawDevice&, const Rect& update, const Rect& bounds) override
        {
            lastUpdate = update;
            lastBounds = bounds;
            ++calls;
            return answer;
        }
        bool answer = true;
        int calls = 0;
        Rect lastUpdate, lastBounds;
    } animation;

    auto* red = new UDIBitmap(Point(4, 4), 32, nullptr);
    red->fill(RgbColor(0xFF00, 0, 0));
    UAnimatedBitmap bitmap(red);
    red->release();
    EXPECT_EQ(drawnAt(bitmap, Point(4, 4), Point(1, 1)), RGB(255, 0, 0));

    bitmap.setRunningAnimation(&animation);
    SharedRef<UAnimatedBitmap> copy(static_cast<UAnimatedBitmap*>(bitmap.clone()));
    EXPECT_EQ(copy->getRunningAnimation(), &animation);
    EXPECT_EQ(drawnAt(bitmap, Point(4, 4), Point(1, 1)), RGB(255, 255, 255));
    EXPECT_EQ(animation.calls, 1);
    EXPECT_EQ(animation.lastBounds, Rect(0, 0, 4, 4));

    // An animation that draws nothing leaves the drawing to the delegate.
    animation.answer = false;
    EXPECT_EQ(drawnAt(bitmap, Point(4, 4), Point(1, 1)), RGB(255, 0, 0));
    bitmap.setRunningAnimation(nullptr);
    EXPECT_EQ(drawnAt(bitmap, Point(4, 4), Point(1, 1)), RGB(255, 0, 0));
    EXPECT_EQ(animation.calls, 2);
}
