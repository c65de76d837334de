#include "ui/graphics/imageimport.h"

#include "base/classfactory.h"
#include "base/sharedref.h"
#include "bmptestfile.h"
#include "files/fmemorystream.h"
#include "files/fnpath.h"
#include "tests/platform/tempfolder.h"
#include "ui/graphics/bitmapholder.h"
#include "ui/graphics/ubitmapfilehandler.h"
#include "ui/graphics/udibitmap.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A 2 by 2 24-bit file whose top-left pixel is blue 1, green 2, red 3.
std::vector<std::uint8_t> smallBitmapFile()
{
    BmpTestFile file;
    file.pixels = {9, 9, 9, 9, 9, 9, 0, 0, 1, 2, 3, 9, 9, 9, 0, 0};
    return file.bytes();
}

std::string asText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

IBitmapPixels* newHolder()
{
    FUnknown* made = ClassFactory::instance()->createByClassID(BitmapHolder::kClassID);
    IBitmapPixels* pixels = nullptr;
    if (made)
    {
        (void)made->queryInterface(IBitmapPixels::iid, reinterpret_cast<void**>(&pixels));
        made->release();
    }
    return pixels;
}
} // namespace

// A stream is read by the handler its content names; content nothing knows
// gives an empty bitmap.
TEST(ImageImportTest, ReadsStreamsByContent)
{
    std::vector<std::uint8_t> bytes = smallBitmapFile();
    SharedRef<FMemoryStream> stream(new FMemoryStream(bytes.data(), static_cast<std::int64_t>(bytes.size())));
    SharedRef<UDIBitmap> bitmap(importBitmap(stream, 24));
    ASSERT_TRUE(bitmap->hasPixels());
    EXPECT_EQ(bitmap->getRow(0)[2], 3);
    EXPECT_TRUE(stream->getFileType().isEqual(UBitmapFileHandler::fileType()));

    std::vector<std::uint8_t> other = {'G', 'I', 'F', '8'};
    SharedRef<FMemoryStream> unknown(new FMemoryStream(other.data(), 4));
    SharedRef<UDIBitmap> none(importBitmap(unknown, 24));
    EXPECT_FALSE(none->hasPixels());
    EXPECT_EQ(none->getWidth(), 1);
    EXPECT_TRUE(unknown->getFileType().isEqual(getMetaBitmapType()));
}

// A second handler for a type that has one is refused.
TEST(ImageImportTest, OneHandlerPerType)
{
    registerBitmapFileHandler();
    UGraphicFileHandler* first = findImportHandler(UBitmapFileHandler::fileType());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(registerImportHandler(UBitmapFileHandler::fileType(), new UBitmapFileHandler));
    EXPECT_EQ(findImportHandler(UBitmapFileHandler::fileType()), first);
    // The bitmap file handler does not stand in for every image.
    EXPECT_NE(findImportHandler(getMetaBitmapType()), first);
}

// Plug-ins load files through the holder by handing it a path; a file that
// cannot be read leaves the held bitmap.
TEST(ImageImportTest, HolderLoadsFilesFromPaths)
{
    TempFolder folder;
    folder.write("small.bmp", asText(smallBitmapFile()));
    std::vector<std::uint8_t> broken = smallBitmapFile();
    broken.resize(40);
    folder.write("broken.bmp", asText(broken));

    SharedRef<IBitmapPixels> holder(newHolder());
    ASSERT_NE(holder.get(), nullptr);
    FNPath good(ConstString(folder.windows("small.bmp").c_str()), FPath::kFile);
    ASSERT_EQ(holder->load(good.asInterface(), 24), 0);
    PixelInfo info;
    ASSERT_EQ(holder->getInfo(&info), 0);
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.depth, 24);
    EXPECT_EQ(holder->getRow(0)[2], 3);

    FNPath bad(ConstString(folder.windows("broken.bmp").c_str()), FPath::kFile);
    FNPath missing(ConstString(folder.windows("missing.bmp").c_str()), FPath::kFile);
    EXPECT_EQ(holder->load(bad.asInterface(), 24), 1);
    EXPECT_EQ(holder->load(missing.asInterface(), 24), 1);
    ASSERT_EQ(holder->getInfo(&info), 0);
    EXPECT_EQ(info.width, 2);

    // Something that is no path is not taken for one.
    SharedRef<FMemoryStream> notAPath(new FMemoryStream);
    EXPECT_EQ(holder->load(static_cast<IByteStream*>(notAPath.get()), 24), 1);
}
