#include "ui/controls/uimage.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "base/upoint.h"
#include "files/fdefaultpool.h"
#include "files/fnpath.h"
#include "tests/platform/tempfolder.h"
#include "tests/ui_graphics/bmptestfile.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/dropfilereader.h"
#include "ui/controls/uanimatedimage.h"
#include "ui/controls/ucustomimage.h"
#include "ui/graphics/ubitmapfilehandler.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/ufilmstrip.h"
#include "ui/values/uframe.h"
#include "ui/values/uanimation.h"
#include "ui/values/uvalue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A black bitmap of that size.
UDIBitmap* blackBitmap(std::int32_t width, std::int32_t height)
{
    auto* bitmap = new UDIBitmap(Point(width, height), 24, nullptr);
    bitmap->setConstantAlpha(-1);
    return bitmap;
}

// The image filling a window of that size, painted; black is '#'.
std::vector<std::string> drawn(UImage& image, std::int32_t width, std::int32_t height, bool* answer = nullptr)
{
    ViewTestHost host(width, height);
    image.addRef();
    image.setFrame(Rect(0, 0, width, height), false);
    host.add(&image);
    host.runIdle();
    if (answer)
    {
        Rect all(0, 0, width, height);
        *answer = image.drawBackground(all);
    }
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < height; ++y)
        rows.push_back(host.row(y, 0, width, RGB(0, 0, 0)));
    host.window().removeView(&image);
    image.release();
    return rows;
}
} // namespace

// The description's picture stays shown, and alive, after the list is
// cleared, until the bound value selects a frame.
TEST(UImageTest, ClearedListKeepsTheShownBitmapAlive)
{
    auto image = SharedRef<UImage>(new UImage(Rect(), nullptr));
    UDIBitmap* picture = blackBitmap(2, 1);
    ASSERT_TRUE(image->addBitmap(picture));
    picture->release(); // the image is now its only owner
    image->clearBitmaps();
    ASSERT_EQ(image->getCurrentBitmap(), picture);
    EXPECT_EQ(image->countBitmaps(), 0);
    EXPECT_EQ(drawn(*image, 3, 1), std::vector<std::string>{"##."});
    image->selectFrame(0);
    EXPECT_EQ(image->getCurrentBitmap(), nullptr);
    bool painted = true;
    EXPECT_EQ(drawn(*image, 3, 1, &painted), std::vector<std::string>{"..."});
    EXPECT_FALSE(painted);
}

// Frames are chosen by a signed 16-bit index; outside the list none shows.
TEST(UImageTest, SelectsFramesBySixteenBitIndex)
{
    SharedRef<UDIBitmap> frames[] = {SharedRef<UDIBitmap>(blackBitmap(1, 1)),
                                     SharedRef<UDIBitmap>(blackBitmap(1, 1)),
                                     SharedRef<UDIBitmap>(blackBitmap(1, 1))};
    SharedRef<UImage> image(new UImage(Rect(), frames[0]));
    image->addBitmap(frames[1]);
    image->addBitmap(frames[2]);
    const struct
    {
        std::int32_t index;
        UBitmap* shown;
    } cases[] = {{1, frames[1]},     {-1, nullptr},        {3, nullptr},
                 {65537, frames[1]}, {0x10002, frames[2]}, {0, frames[0]}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_TRUE(image->selectFrame(c.index));
        EXPECT_EQ(image->getCurrentBitmap(), c.shown);
    }

    // The bound value's change selects its frame; others are ignored.
    SharedRef<UValue> value(new UValue);
    SharedRef<UValue> other(new UValue);
    image->setValue(value);
    value->setValue(1);
    image->updateFrom(other, 1);
    EXPECT_EQ(image->getCurrentBitmap(), frames[0].get());
    image->updateFrom(value, 1);
    EXPECT_EQ(image->getCurrentBitmap(), frames[1].get());
    image->setValue(nullptr);
}

TEST(UImageTest, ReplacingTakesTheShownEntryOut)
{
    SharedRef<UDIBitmap> first(blackBitmap(1, 1)), second(blackBitmap(1, 1)), third(blackBitmap(1, 1));
    SharedRef<UImage> image(new UImage(Rect(), first));
    image->addBitmap(second);
    image->selectFrame(1);
    image->replaceBitmap(third);
    EXPECT_EQ(image->getCurrentBitmap(), third.get());
    ASSERT_EQ(image->countBitmaps(), 2);
    image->selectFrame(0);
    EXPECT_EQ(image->getCurrentBitmap(), first.get());
    image->selectFrame(1);
    EXPECT_EQ(image->getCurrentBitmap(), third.get());
}

// The style's low byte picks the kind; combinations not listed are plain.
TEST(UImageTest, CreatePicksTheKindFromTheStyle)
{
    SharedRef<UDIBitmap> bitmap(blackBitmap(4, 4));
    const struct
    {
        std::int32_t style;
        const char* kind;
    } cases[] = {
        {0x00, "UImage"},
        {0x01, "UScaledImage"},
        {0x101, "UScaledImage"},
        {0x03, "UImage"},
        {0x02, "URepeatedImage"},
        {0x04, "URepeatedImage"},
        {0x06, "URepeatedImage"},
        {0x08, "UAnimatedImage"},
        {0x10, "UCustomImage"},
        {0x20, "UTiledMarginImage"},
        {0x40, "UTiledBorderImage"},
        {0x60, "UImage"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        SharedRef<UImage> image(UImage::create(Rect(), bitmap, c.style, Rect()));
        ASSERT_NE(image.get(), nullptr);
        EXPECT_STREQ(image->className(), c.kind);
        EXPECT_TRUE(image->isTypeOf("UImage", true));
    }
    EXPECT_EQ(UImage::create(Rect(), nullptr, 0x10, Rect()), nullptr);
    EXPECT_EQ(UImage::create(Rect(), nullptr, 0x11, Rect()), nullptr);
}

TEST(UImageTest, FramesAndMarginsDefaultFromTheBitmap)
{
    SharedRef<UDIBitmap> bitmap(blackBitmap(20, 30));
    EXPECT_EQ(SharedRef<UImage>(new UImage(Rect(10, 10, 10, 10), bitmap))->getFrame(), URect(10, 10, 30, 40));
    SharedRef<UImage> wide(new UImage(Rect(0, 0, 30, 0), bitmap));
    EXPECT_EQ(wide->getFrame(), URect(0, 0, 30, 30));
    EXPECT_EQ(wide->getBoundsRect(), URect(0, 0, 30, 30));

    SharedRef<UTiledMarginImage> none(new UTiledMarginImage(Rect(), bitmap, Rect(0, 0, 0, 0)));
    EXPECT_EQ(none->getMargins(), Rect(18, 18, 18, 18));
    SharedRef<UTiledBorderImage> one(new UTiledBorderImage(Rect(), bitmap, Rect(0, 0, 0, 1)));
    EXPECT_EQ(one->getMargins(), Rect(0, 0, 0, 1));
}

// Plain images sit unscaled at the top-left corner; scaled ones fill the
// view; repeated ones tile from the corner.
TEST(UImageTest, KindsPaintTheirWay)
{
    SharedRef<UDIBitmap> bitmap(blackBitmap(2, 1));
    SharedRef<UImage> plain(UImage::create(Rect(), bitmap, 0, Rect()));
    EXPECT_EQ(drawn(*plain, 4, 2), (std::vector<std::string>{"##..", "...."}));
    SharedRef<UImage> scaled(UImage::create(Rect(), bitmap, UImage::kScale, Rect()));
    EXPECT_EQ(drawn(*scaled, 4, 2), (std::vector<std::string>{"####", "####"}));
    SharedRef<UImage> across(UImage::create(Rect(), bitmap, UImage::kHorizontalRepeat, Rect()));
    EXPECT_EQ(drawn(*across, 5, 1), std::vector<std::string>{"#####"});
}

// A copy holds its own references: either may go first.
TEST(UImageTest, CopiesShareWithReferencesOfTheirOwn)
{
    UDIBitmap* bitmap = blackBitmap(2, 1);
    auto* image = new UImage(Rect(), bitmap);
    bitmap->release();
    SharedRef<CmObject> copy(image->clone());
    image->release();
    auto* copied = static_cast<UImage*>(copy.get());
    EXPECT_EQ(copied->getCurrentBitmap(), bitmap);
    EXPECT_EQ(drawn(*copied, 3, 1), std::vector<std::string>{"##."});
}

namespace
{
// Records the names of the messages it hears and the first "Where".
class Listener : public CmObject
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        heard.emplace_back(message->getName());
        if (auto* where = static_cast<UPoint*>(message->getObject("Where")); where && heard.size() == 1)
            firstWhere = *where;
        return 1;
    }
    std::vector<std::string> heard;
    Point firstWhere;
};
} // namespace

// The listener hears the mouse on the image, in the image's coordinates.
TEST(UImageTest, TheListenerHearsTheMouse)
{
    SharedRef<UDIBitmap> bitmap(blackBitmap(10, 10));
    ViewTestHost host(40, 40);
    auto* image = host.add(new UImage(Rect(20, 20, 30, 30), bitmap));
    Listener listener;
    image->setListener(&listener);
    host.click({25, 26});
    ASSERT_GE(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard.front(), "MouseDown");
    EXPECT_EQ(listener.firstWhere, Point(5, 6));
    image->setListener(nullptr);
}

// A film strip plays in an animated image only while it runs: a stopped
// one shows nothing. The end of the run goes to the image's listener.
TEST(UImageTest, AnAnimatedImageShowsItsStripOnlyWhileItRuns)
{
    SharedRef<UDIBitmap> source(blackBitmap(4, 1));
    SharedRef<UFilmStrip> strip(new UFilmStrip(source, 2, UFilmStrip::kHorizontal, 10, 0));
    SharedRef<UAnimatedImage> image(new UAnimatedImage(Rect(), strip, 0, nullptr, 0));
    ASSERT_NE(image->getAnimation(), nullptr);
    bool painted = false;
    EXPECT_EQ(drawn(*image, 2, 1, &painted), std::vector<std::string>{".."});
    EXPECT_TRUE(painted);
    image->setAutoStart(true);
    EXPECT_EQ(drawn(*image, 2, 1), std::vector<std::string>{"##"}) << "entering a window starts it";
    EXPECT_FALSE(image->getAnimation()->isRunning()) << "leaving the window stopped it";

    Listener listener;
    image->setListener(&listener);
    image->startAnimation();
    for (int tick = 0; tick < 3; ++tick)
        image->getAnimation()->tick();
    EXPECT_EQ(listener.heard, std::vector<std::string>{"AnimationDone"});
    image->setListener(nullptr);
}

// The user's picture replaces the skin's; its path is remembered under the
// image's key when the image leaves its window and shown again by the next
// image of that key. A file without pixels changes nothing.
TEST(UImageTest, ACustomImageRemembersTheUsersPicture)
{
    TempFolder folder;
    BmpTestFile file;
    file.width = 2;
    file.height = 1;
    file.pixels = {0, 0, 0, 0, 0, 0, 0, 0}; // black, black, padding
    const std::vector<std::uint8_t> bytes = file.bytes();
    folder.write("mine.bmp", std::string(bytes.begin(), bytes.end()));
    folder.write("broken.bmp", "BM");
    // The skin's picture is grey ('?').
    SharedRef<UDIBitmap> skin(new UDIBitmap(Point(2, 1), 24, nullptr));
    skin->fill(RgbColor(0x8000, 0x8000, 0x8000));

    {
        SharedRef<UCustomImage> image(new UCustomImage(Rect(), skin, 0));
        image->setKeyName("CustomImageTest");
        SharedRef<FNPath> broken(new FNPath(ConstString(folder.windows("broken.bmp").c_str()), FPath::kFile));
        EXPECT_FALSE(image->loadCustomBitmap(broken));
        EXPECT_EQ(drawn(*image, 2, 1), std::vector<std::string>{"??"});
        SharedRef<FNPath> mine(new FNPath(ConstString(folder.windows("mine.bmp").c_str()), FPath::kFile));
        EXPECT_TRUE(image->loadCustomBitmap(mine));
        EXPECT_EQ(drawn(*image, 2, 1), std::vector<std::string>{"##"});
    }
    {
        SharedRef<UCustomImage> again(new UCustomImage(Rect(), skin, UCustomImage::kScaleToView));
        again->setKeyName("CustomImageTest");
        EXPECT_EQ(drawn(*again, 4, 1), std::vector<std::string>{"####"})
            << "remembered, stretched to the view";
        again->resetCustomBitmap();
        EXPECT_EQ(again->getCustomPath(), nullptr);
        EXPECT_EQ(drawn(*again, 4, 1), std::vector<std::string>{"????"});
    }
    FDefaultPool::instance().remove("CustomImageTest", 0);
}

namespace
{
// A drag of files, as the shell hands it to views.
class FileDrag : public CmObject
{
public:
    ~FileDrag() override
    {
        for (FNPath* file : files)
            file->release();
    }
    std::vector<FNPath*> files;
};

FPath* fileOfDrag(CmObject* data, std::int32_t index)
{
    auto* drag = dynamic_cast<FileDrag*>(data);
    return drag && index < static_cast<std::int32_t>(drag->files.size()) ? drag->files[index] : nullptr;
}
} // namespace

// A custom image takes the first dropped file it can read, unless the mouse
// rests over another view in front of it that is no image or frame; a file
// that cannot be read leaves the picture as it was.
TEST(UImageTest, ACustomImageTakesADroppedImageFile)
{
    // The program registers the bitmap files at start-up; a test alone does it here.
    registerBitmapFileHandler();
    const DropFileReader previous = setDropFileReader(fileOfDrag);
    TempFolder folder;
    BmpTestFile file;
    file.width = 2;
    file.height = 1;
    file.pixels = {0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> bytes = file.bytes();
    folder.write("mine.bmp", std::string(bytes.begin(), bytes.end()));
    folder.write("broken.bmp", "BM");
    folder.write("notes.txt", "not a picture");
    auto path = [&folder](const char* name)
    { return new FNPath(ConstString(folder.windows(name).c_str()), FPath::kFile); };

    ViewTestHost host(120, 60);
    SharedRef<UDIBitmap> skin(new UDIBitmap(Point(2, 1), 24, nullptr));
    auto* image = host.add(new UCustomImage(Rect(10, 10, 90, 50), skin, 0));
    image->setKeyName("DroppedImageTest");
    host.add(new UView(Rect(70, 10, 90, 30), u"button"));
    host.add(new UFrame(Rect(10, 30, 30, 50), UFrame::kFrameRect, nullptr));

    SharedRef<FileDrag> drag(new FileDrag);
    drag->files = {path("notes.txt"), path("mine.bmp")};
    SharedRef<FileDrag> text(new FileDrag);
    text->files = {path("notes.txt")};
    struct Case
    {
        const char* what;
        Point mouse;
        FileDrag* drag;
        bool accepted;
    };
    const Case cases[] = {
        {"over the image", Point(40, 20), drag, true},
        {"over a frame in front", Point(15, 40), drag, true},
        {"over a view in front", Point(80, 20), drag, false},
        {"no image file", Point(40, 20), text, false},
    };
    for (const Case& c : cases)
    {
        host.moveMouse(c.mouse);
        Point local(c.mouse.x - 10, c.mouse.y - 10);
        EXPECT_EQ(image->onDragEnter(local, c.drag), c.accepted) << c.what;
    }

    Point local(30, 10);
    EXPECT_EQ(image->onDrop(local, text), 0);
    EXPECT_EQ(image->getCustomPath(), nullptr);
    SharedRef<FileDrag> broken(new FileDrag);
    broken->files = {path("broken.bmp")};
    EXPECT_EQ(image->onDrop(local, broken), 2);
    EXPECT_EQ(image->getCustomPath(), nullptr) << "a file without pixels changes nothing";
    EXPECT_EQ(image->onDrop(local, drag), 2);
    ASSERT_NE(image->getCustomPath(), nullptr);
    EXPECT_STREQ(String(image->getCustomPath()->name()).text8(), "mine.bmp");

    image->resetCustomBitmap();
    FDefaultPool::instance().remove("DroppedImageTest", 0);
    setDropFileReader(previous);
}
