/*
 * Checks the conversion between native paths and file URLs, first on a converter of its own and
 * then through the program's registry. For each pair of object and target class, the question
 * whether it converts and the attempt to do so must agree. The registry belongs to the process,
 * and the second test first expects it to lack this conversion, so nothing that runs earlier may
 * register the converter.
 */
#include "files/urlpathconverter.h"

#include "base/converter.h"
#include "files/fnpath.h"
#include "files/furl.h"

#include <gtest/gtest.h>

namespace
{

// Takes over the reference it is given: class name and text are gathered before the release, as
// the object may be gone afterwards.
std::string fullText(FUnknown* made)
{
    auto* path = made ? dynamic_cast<FPath*>(unknownToCmObject(made)) : nullptr;
    String text;
    if (path)
        path->getFullPath(text);
    std::string result = path ? std::string(path->className()) + " " + text.text8() : "(none)";
    if (made)
        made->release();
    return result;
}

} // namespace

TEST(UrlPathConverterTest, NativePathsAndFileUrlsTurnIntoEachOther)
{
    FNPath native(ConstString("C:\\Data\\a b.txt"), FPath::kFile);
    FUrl fileUrl(ConstString("file://C:/Data/sub/a%20b.txt"));
    FUrl webUrl(ConstString("http://server/a.txt"));
    CmObject plain;
    struct Case
    {
        FUnknown* object;
        const char* target;
        std::string made; // "(none)" when it does not convert
    };
    // A target may be the class of the result or a base of it, but the name must match in full:
    // "FUrlx" fails. "%20" becomes a space in the native path.
    const Case cases[] = {
        {&native, "FUrl", "FUrl file://C:/Data/a b.txt"},
        {&native, "FPath", "FUrl file://C:/Data/a b.txt"},
        {&native, "CmObject", "FUrl file://C:/Data/a b.txt"},
        {&native, "FNPath", "(none)"},
        {&native, "FUrlx", "(none)"},
        {&fileUrl, "FNPath", "FNPath C:\\Data\\sub\\a b.txt"},
        {&fileUrl, "FPath", "FNPath C:\\Data\\sub\\a b.txt"},
        // A URL is a path as well, yet not a native one.
        {&fileUrl, "FUrl", "(none)"},
        {&webUrl, "FNPath", "(none)"},
        {&webUrl, "FPath", "(none)"},
        {&plain, "FPath", "(none)"},
        {nullptr, "FPath", "(none)"},
        {&native, nullptr, "(none)"},
    };
    UrlPathConverter converter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << (c.target ? c.target : "(null)") << " from "
                                          << (c.object ? unknownToCmObject(c.object)->className() : "null"));
        const bool expected = c.made != "(none)";
        EXPECT_EQ(converter.canConvert(c.object, c.target) == IConverter::kCanConvert, expected);
        EXPECT_EQ(fullText(converter.convert(c.object, c.target)), c.made);
    }
}

TEST(UrlPathConverterTest, RegisteredItServesTheProgramsRegistry)
{
    FNPath native(ConstString("C:\\x.txt"), FPath::kFile);
    EXPECT_FALSE(Converter::instance().canConvert(&native, "FUrl"));
    registerUrlPathConverter();
    // Registering again must do no harm; the conversion still works.
    registerUrlPathConverter();
    EXPECT_EQ(fullText(Converter::instance().convert(&native, "FUrl")), "FUrl file://C:/x.txt");
}
