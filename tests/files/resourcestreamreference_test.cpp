#include "files/resourcestreamreference.h"

#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "platform/win32/kernel32resource.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(ResourceStreamReference, DataIsReadAsACopyAndMissingOrCursorReferencesGiveNothing)
{
    static const char data[] = "resource bytes";
    ASSERT_TRUE(win32::registerResource(nullptr, RT_RCDATA, u"QfTestData", data, sizeof data));
    ResourceStreamReference named(ResourceStreamReference::kData, u"QfTestData");
    EXPECT_EQ(named.getSize(), static_cast<std::int32_t>(sizeof data));
    SharedRef<FMemoryStream> stream(named.openStream());
    ASSERT_TRUE(stream);
    char read[sizeof data] = {};
    ASSERT_EQ(stream->readRaw(read, sizeof read), static_cast<std::int64_t>(sizeof data));
    EXPECT_STREQ(read, data);
    // Writing into the stream leaves the resource as it was.
    stream->rewind();
    ASSERT_EQ(stream->writeRaw("XX", 2), 2);
    EXPECT_EQ(std::memcmp(data, "resource", 8), 0);
    win32::unregisterResource(nullptr, RT_RCDATA, u"QfTestData");

    ResourceStreamReference missing(ResourceStreamReference::kData, u"QfNoSuchData");
    EXPECT_EQ(missing.getSize(), 0);
    EXPECT_EQ(missing.openStream(), nullptr);
    ResourceStreamReference cursor(ResourceStreamReference::kCursor, 32512);
    EXPECT_EQ(cursor.getSize(), 0);
    ResourceStreamReference notACursor(ResourceStreamReference::kData, 32512);
    EXPECT_EQ(notACursor.loadCursor(), nullptr);
}

// A resource of no bytes has size 0 on every call and still opens, empty;
// a reference of the data kind opens resources of other types too.
TEST(ResourceStreamReference, EmptyResourcesAndOtherTypes)
{
    static const char data[] = "bitmap bytes";
    ASSERT_TRUE(win32::registerResource(nullptr, RT_RCDATA, u"QfEmpty", data, 0));
    ASSERT_TRUE(win32::registerResource(nullptr, RT_BITMAP, MAKEINTRESOURCEW(5), data, sizeof data));
    ResourceStreamReference empty(ResourceStreamReference::kData, u"QfEmpty");
    EXPECT_EQ(empty.getSize(), 0);
    EXPECT_EQ(empty.getSize(), 0);
    SharedRef<FMemoryStream> stream(empty.openStream());
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->getSize(), 0);

    ResourceStreamReference bitmap(0, 5);
    EXPECT_EQ(bitmap.openStream(), nullptr);
    SharedRef<FMemoryStream> bitmapStream(bitmap.openStream(RT_BITMAP));
    ASSERT_TRUE(bitmapStream);
    EXPECT_EQ(bitmapStream->getSize(), static_cast<std::int64_t>(sizeof data));
    EXPECT_EQ(bitmap.getSize(), 0);
    win32::unregisterResource(nullptr, RT_RCDATA, u"QfEmpty");
    win32::unregisterResource(nullptr, RT_BITMAP, MAKEINTRESOURCEW(5));
}
} // namespace
