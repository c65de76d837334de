#include "files/resourcestreamreference.h"

#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "platform/win32/kernel32resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Everything the stream holds, read from where it stands.
std::string readAll(FMemoryStream& stream)
{
    std::string bytes(static_cast<std::size_t>(stream.getSize()) + 8, '?');
    bytes.resize(
        static_cast<std::size_t>(stream.readRaw(bytes.data(), static_cast<std::int64_t>(bytes.size()))));
    return bytes;
}

// A reference by name or by number, of the program or of a module, yields
// the resource's bytes as they are: zeros and high bytes included, nothing
// more, from the start, in a copy of each reader's own.
TEST(ResourceStreamReference, AValidReferenceYieldsTheResourcesBytesExactly)
{
    static const char programBytes[] = {'\0', '\xFF', 'Q', '\0', '\x80', '\x7F', '\r', '\n', '\x01'};
    static const char moduleBytes[] = {'m', '\0', 'o', 'd'};
    static const char module = 0;
    const auto other = reinterpret_cast<HMODULE>(const_cast<char*>(&module));
    ASSERT_TRUE(win32::registerResource(nullptr, RT_RCDATA, u"QfBytes", programBytes, sizeof programBytes));
    ASSERT_TRUE(win32::registerResource(nullptr, RT_RCDATA, MAKEINTRESOURCEW(4321), programBytes,
                                        sizeof programBytes));
    ASSERT_TRUE(win32::registerResource(other, RT_RCDATA, u"QfBytes", moduleBytes, sizeof moduleBytes));
    const std::string program(programBytes, sizeof programBytes);
    const std::string ofModule(moduleBytes, sizeof moduleBytes);
    struct Case
    {
        const char* what;
        ResourceStreamReference reference;
        std::string bytes;
    };
    Case cases[] = {
        {"by name", {ResourceStreamReference::kData, u"QfBytes"}, program},
        {"by number", {ResourceStreamReference::kData, 4321}, program},
        {"of a module", {ResourceStreamReference::kData, u"QfBytes", other}, ofModule},
        // Bits above the kind's are no part of it.
        {"with flags above the kind", {0x10000 | ResourceStreamReference::kData, 4321}, program},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.reference.getSize(), static_cast<std::int32_t>(c.bytes.size()));
        SharedRef<FMemoryStream> first(c.reference.openStream());
        ASSERT_TRUE(first);
        EXPECT_EQ(readAll(*first), c.bytes);
        // A second reader starts at the start too, and does not see what the
        // first wrote into its copy.
        first->rewind();
        ASSERT_EQ(first->writeRaw("XX", 2), 2);
        SharedRef<FMemoryStream> second(c.reference.openStream());
        ASSERT_TRUE(second);
        EXPECT_EQ(readAll(*second), c.bytes);
        EXPECT_EQ(c.reference.getSize(), static_cast<std::int32_t>(c.bytes.size()));
    }
    win32::unregisterResource(nullptr, RT_RCDATA, u"QfBytes");
    win32::unregisterResource(nullptr, RT_RCDATA, MAKEINTRESOURCEW(4321));
    win32::unregisterResource(other, RT_RCDATA, u"QfBytes");
}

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
    EXPECT_EQ(readAll(*bitmapStream), std::string(data, sizeof data));
    EXPECT_EQ(bitmap.getSize(), 0);
    win32::unregisterResource(nullptr, RT_RCDATA, u"QfEmpty");
    win32::unregisterResource(nullptr, RT_BITMAP, MAKEINTRESOURCEW(5));
}
} // namespace
