// Bitmaps that load their pixels from somewhere: module resources and
// bitmap files, and collections of resources.

#include "ui/graphics/ubitmapfile.h"
#include "ui/graphics/ubitmapresource.h"

#include "base/sharedref.h"
#include "bmptestfile.h"
#include "canvas.h"
#include "files/fnpath.h"
#include "platform/win32.h"
#include "tests/platform/tempfolder.h"
#include "ui/graphics/ubitmapcollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A 3 by 2 24-bit bitmap: the top row red, green, blue; the bottom row
// white, black, grey.
BmpTestFile threeByTwo()
{
    BmpTestFile file;
    file.width = 3;
    file.height = 2;
    // Bottom-up rows of 9 bytes padded to 12: blue, green, red per pixel.
    file.pixels = {255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
    return file;
}

// The bytes of a bitmap resource: the file without its 14-byte header.
std::vector<std::uint8_t> resourceBytes(const BmpTestFile& file)
{
    std::vector<std::uint8_t> bytes = file.bytes();
    return std::vector<std::uint8_t>(bytes.begin() + 14, bytes.end());
}

// A bitmap resource of the program for the life of the object.
struct BitmapResource
{
    BitmapResource(std::int32_t number, std::vector<std::uint8_t> data)
        : number(number), bytes(std::move(data))
    {
        EXPECT_TRUE(win32::registerResource(nullptr, RT_BITMAP, MAKEINTRESOURCEW(static_cast<WORD>(number)),
                                            bytes.data(), static_cast<DWORD>(bytes.size())));
    }
    ~BitmapResource()
    {
        win32::unregisterResource(nullptr, RT_BITMAP, MAKEINTRESOURCEW(static_cast<WORD>(number)));
    }
    std::int32_t number;
    std::vector<std::uint8_t> bytes;
};

// The pixels of a bitmap drawn at (0, 0) on a white canvas.
std::vector<COLORREF> drawnPixels(UBitmap& bitmap, std::int32_t width, std::int32_t height)
{
    Canvas canvas(width, height);
    canvas.device->drawBitmapAt(&bitmap, Point(0, 0), kBitmapNormal);
    std::vector<COLORREF> pixels;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            pixels.push_back(canvas.at(x, y));
    return pixels;
}

const std::vector<COLORREF> kThreeByTwo = {RGB(255, 0, 0),     RGB(0, 255, 0), RGB(0, 0, 255),
                                           RGB(255, 255, 255), RGB(0, 0, 0),   RGB(128, 128, 128)};
} // namespace

TEST(UBitmapResourceTest, LoadsOnFirstUseAndOnlyOnce)
{
    BitmapResource present(300, resourceBytes(threeByTwo()));
    UBitmapResource bitmap(300, nullptr);
    EXPECT_FALSE(bitmap.wasTried());
    EXPECT_EQ(bitmap.getWidth(), 3);
    EXPECT_EQ(bitmap.getHeight(), 2);
    EXPECT_EQ(drawnPixels(bitmap, 3, 2), kThreeByTwo);

    // A missing resource is final: registering it later changes nothing.
    UBitmapResource missing(301, nullptr);
    EXPECT_EQ(missing.getHandle(), nullptr);
    EXPECT_TRUE(missing.wasTried());
    BitmapResource late(301, resourceBytes(threeByTwo()));
    EXPECT_EQ(missing.getHandle(), nullptr);
    EXPECT_EQ(missing.getWidth(), 0);
}

// Resources that do not read leave the bitmap empty instead of reading past
// their data or allocating what their headers claim.
TEST(UBitmapResourceTest, DamagedResourcesLeaveItEmpty)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    BmpTestFile huge = threeByTwo();
    huge.width = 0x40000000;
    BmpTestFile compressed = threeByTwo();
    compressed.compression = 1;
    const std::vector<std::uint8_t> whole = resourceBytes(threeByTwo());
    const std::vector<std::uint8_t> truncated(whole.begin(), whole.end() - 5);
    const std::vector<std::uint8_t> headerPart(whole.begin(), whole.begin() + 10);
    const Case cases[] = {
        {"cut short in the rows", truncated},
        {"too wide", resourceBytes(huge)},
        {"compressed", resourceBytes(compressed)},
        {"header only in part", headerPart},
    };
    std::int32_t number = 310;
    for (const Case& c : cases)
    {
        BitmapResource resource(number, c.bytes);
        UBitmapResource bitmap(number, nullptr);
        EXPECT_EQ(bitmap.getHandle(), nullptr) << c.what;
        EXPECT_EQ(bitmap.getWidth(), 0) << c.what;
        ++number;
    }
}

TEST(UBitmapCollectionTest, HoldsResourcesByNumber)
{
    UBitmapCollection range(200, 3, nullptr);
    ASSERT_EQ(range.count(), 3);
    for (std::int32_t i = 0; i < 3; ++i)
    {
        auto* resource = dynamic_cast<UBitmapResource*>(range.at(i));
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->getNumber(), 200 + i);
        // Nothing is loaded until it is drawn.
        EXPECT_FALSE(resource->wasTried());
    }
    EXPECT_EQ(range.getCurrent(), range.at(0));

    const std::int32_t numbers[] = {7, 9, 4, 0, 5};
    UBitmapCollection listed(numbers, nullptr);
    ASSERT_EQ(listed.count(), 3);
    EXPECT_EQ(static_cast<UBitmapResource*>(listed.at(2))->getNumber(), 4);
    EXPECT_EQ(listed.getCurrent(), listed.at(0));

    EXPECT_TRUE(listed.select(5));
    EXPECT_EQ(listed.getCurrent(), nullptr);

    // A copy holds the same bitmaps, each with a reference of its own, and
    // keeps them when the original goes.
    auto* original = new UBitmapCollection(300, 2, nullptr);
    original->select(1);
    UBitmap* second = original->at(1);
    auto* copy = static_cast<UBitmapCollection*>(original->clone());
    original->release();
    EXPECT_EQ(copy->at(1), second);
    EXPECT_EQ(copy->getCurrent(), second);
    EXPECT_EQ(second->getWidth(), 0);
    copy->release();
}

TEST(UBitmapFileTest, LoadsBitmapFilesAndRefusesOthers)
{
    TempFolder folder;
    const std::vector<std::uint8_t> good = threeByTwo().bytes();
    folder.write("good.bmp", std::string(good.begin(), good.end()));
    BmpTestFile tall = threeByTwo();
    tall.height = -0x7FFFFFFF;
    const std::vector<std::uint8_t> crafted = tall.bytes();
    folder.write("tall.bmp", std::string(crafted.begin(), crafted.end()));
    folder.write("text.bmp", "no bitmap at all");

    UBitmapFile file(FNPath(ConstString(folder.windows("good.bmp").c_str()), FPath::kFile));
    EXPECT_EQ(file.getWidth(), 3);
    EXPECT_EQ(drawnPixels(file, 3, 2), kThreeByTwo);
    // A copy has its own device bitmap of the same pixels.
    SharedRef<UBitmap> copy(static_cast<UBitmap*>(file.clone()));
    EXPECT_NE(copy->getHandle(), file.getHandle());
    EXPECT_EQ(drawnPixels(*copy, 3, 2), kThreeByTwo);

    for (const char* name : {"tall.bmp", "text.bmp", "missing.bmp"})
    {
        EXPECT_FALSE(file.load(FNPath(ConstString(folder.windows(name).c_str()), FPath::kFile))) << name;
        EXPECT_EQ(file.getHandle(), nullptr) << name;
        EXPECT_EQ(file.getWidth(), 0) << name;
    }
}
