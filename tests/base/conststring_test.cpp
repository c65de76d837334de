/*
 * Checks how ConstString and String give out their characters: as views, as range copies into a
 * caller's buffer, as extracted Strings, and through passTo to an IStringResult. A view points
 * into the text it was made from, so the tests keep each owning String in a local that outlives
 * its views. Sources come in 8-bit and 16-bit form, because width decides whether a call hands out
 * the stored characters or converts them. TextReceiver plays the receiving side and records what
 * arrives in which width.
 */
#include "base/conststring.h"

#include "base/fstring.h"
#include "base/istring.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ConstString, ViewsOfTerminatedTexts)
{
    const ConstString empty;
    EXPECT_EQ(empty.length(), 0);
    EXPECT_FALSE(empty.isWideString());
    EXPECT_EQ(std::string(empty.text8()), "");

    // The cast picks the 16-bit constructor, so the view counts as wide although it has no
    // characters. text16 must still give a terminated text here, since std::u16string cannot be
    // built from null.
    const ConstString fromNull(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(fromNull.length(), 0);
    EXPECT_TRUE(fromNull.isWideString());
    EXPECT_EQ(std::u16string(fromNull.text16()), u"");

    // Held in a variable because two equal literals need not share an address, and the rawData
    // check compares addresses.
    const char* literal = "abc";
    const ConstString view(literal);
    EXPECT_EQ(view.rawData(), literal);
    EXPECT_EQ(view.length(), 3);
    EXPECT_EQ(std::u16string(view.text()), u""); // a view never converts
    // Index 0 holds 'a', but an 8-bit view answers 0 to a 16-bit request.
    EXPECT_EQ(view.getChar16(0), 0);
    EXPECT_FALSE(view.isWideString());
}

TEST(ConstString, ViewFromAStartIndex)
{
    const String owner(u"abcdef");
    // Starting at 2 of 6 units leaves 6 - 2 = 4, the text "cdef".
    const ConstString tail(owner, 2);
    EXPECT_TRUE(tail.isWideString());
    EXPECT_EQ(tail.length(), 4);
    EXPECT_EQ(std::u16string(tail.text16()), u"cdef");

    // A negative start is taken as 0.
    const ConstString whole(owner, -3);
    EXPECT_EQ(whole.rawData(), owner.rawData());
    EXPECT_EQ(whole.length(), 6);

    // At the end: empty, but still pointing into the text.
    const ConstString atEnd(owner, 6);
    EXPECT_EQ(atEnd.length(), 0);
    EXPECT_NE(atEnd.rawData(), nullptr);
    EXPECT_EQ(std::u16string(atEnd.text16()), u"");

    // Beyond the end is taken as the end rather than pointing past the text.
    const ConstString beyond(owner, 9);
    EXPECT_EQ(beyond.length(), 0);
    EXPECT_EQ(beyond.rawData(), atEnd.rawData());
}

struct CopyCase
{
    std::int32_t index;
    std::int32_t count;
    const char* expected;
};

// A count of -1 means up to the end, and a larger count is clipped: index 1 with count 100 gives
// the three characters "bcd". An index at the end, past it or below zero copies nothing.
const CopyCase copyCases[] = {
    {0, -1, "abcd"}, {1, 2, "bc"}, {1, 100, "bcd"}, {3, 0, ""},
    {3, -1, "d"},    {4, -1, ""},  {9, 1, ""},      {-1, 2, ""},
};

TEST(ConstString, CopyToTakesARangeInEitherWidth)
{
    const ConstString sources[] = {ConstString("abcd"), ConstString(u"abcd")};
    for (const auto& source : sources)
    {
        for (const auto& c : copyCases)
        {
            SCOPED_TRACE(testing::Message() << (source.isWideString() ? "16-bit" : "8-bit") << " index "
                                            << c.index << " count " << c.count);
            char narrow[8];
            // The filler shows a missing terminator, because the text read back would then run on
            // into the x's.
            std::fill(std::begin(narrow), std::end(narrow), 'x');
            const std::string expected(c.expected);
            // The result leaves out the terminator: index 1 with count 2 returns 2 although three
            // characters are written.
            EXPECT_EQ(source.copyTo8(narrow, c.index, c.count), static_cast<std::int32_t>(expected.size()));
            EXPECT_EQ(std::string(narrow), expected);

            char16_t wide[8];
            std::fill(std::begin(wide), std::end(wide), u'x');
            EXPECT_EQ(source.copyTo16(wide, c.index, c.count), static_cast<std::int32_t>(expected.size()));
            EXPECT_EQ(std::u16string(wide), std::u16string(expected.begin(), expected.end()));
        }
    }

    // An empty source still writes the terminator, which replaces the 'x' in front.
    char narrow[4] = "xyz";
    EXPECT_EQ(ConstString().copyTo8(narrow, 0, -1), 0);
    EXPECT_EQ(narrow[0], 0);
}

TEST(ConstString, CopyToConvertsWithTheSystemCodePage)
{
    // The expected bytes are those of Windows-1252: U+20AC is 0x80, U+00E9 is 0xE9, and U+0100 has
    // no place there and becomes '?'.
    const String wide(u"\u20AC\u00E9\u0100");
    char narrow[8];
    EXPECT_EQ(wide.copyTo8(narrow, 0, -1), 3);
    EXPECT_EQ(std::string(narrow), "\x80\xE9?");
    EXPECT_TRUE(wide.isWideString()); // the conversion runs on a copy

    const ConstString ansi("\x80\xE9");
    char16_t units[8];
    EXPECT_EQ(ansi.copyTo16(units, 1, -1), 1);
    EXPECT_EQ(std::u16string(units), u"\u00E9");
}

TEST(ConstString, ExtractKeepsTheSourceWidth)
{
    String target("unchanged");
    EXPECT_TRUE(ConstString(u"abcdef").extract(target, 2, 3));
    EXPECT_TRUE(target.isWideString());
    EXPECT_EQ(std::u16string(target.text16()), u"cde");

    EXPECT_TRUE(ConstString("abcdef").extract(target, 4, -1));
    EXPECT_FALSE(target.isWideString());
    EXPECT_EQ(std::string(target.text8()), "ef");

    // Unlike copyTo8, extract reports a start at the end as a failure. A failed call leaves the
    // target as it was, so "ef" is still there afterwards.
    EXPECT_FALSE(ConstString("abc").extract(target, 3, 1));
    EXPECT_FALSE(ConstString("abc").extract(target, -1, 1));
    EXPECT_FALSE(ConstString().extract(target, 0, -1));
    EXPECT_EQ(std::string(target.text8()), "ef");
}

// A receiver of texts that may or may not also offer IString.
class TextReceiver : public IStringResult, public IString
{
public:
    explicit TextReceiver(bool offersIString) : offersIString(offersIString) {}

    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        // The two bases are separate subobjects, so the pointer must be cast to IString before it
        // is stored in a void*.
        if (offersIString && iid == IString::iid)
        {
            *obj = static_cast<IString*>(this);
            addRef();
            return S_OK;
        }
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return static_cast<std::uint32_t>(++references); }
    // Never deletes, since the receivers live on the stack; the count only shows whether passTo
    // balances its references.
    std::uint32_t release() override { return static_cast<std::uint32_t>(--references); }

    void setText(const char* text) override { received8 = text; }
    void setText8(const char* text) override { received8 = text; }
    void setText16(const char16_t* text) override { received16 = text; }
    const char* getText8() override { return received8.c_str(); }
    const char16_t* getText16() override { return received16.c_str(); }
    void take(void*, bool) override {}
    bool isWideString() override { return false; }

    bool offersIString;
    int references = 1;
    std::string received8;
    std::u16string received16;
};

TEST(ConstString, PassToHandsTheTextInTheBestWidth)
{
    TextReceiver plain(false);
    ConstString("abc").passTo(&plain);
    EXPECT_EQ(plain.received8, "abc");

    ConstString(u"\u20AC\u0100").passTo(&plain);
    EXPECT_EQ(plain.received8, "\x80?"); // narrowed with the system code page

    TextReceiver full(true);
    const String wide(u"\u0100x");
    wide.passTo(&full);
    EXPECT_EQ(full.received16, u"\u0100x");
    // Still empty, so the text was delivered once, in 16-bit form.
    EXPECT_EQ(full.received8, "");
    EXPECT_EQ(full.references, 1); // the IString reference was given back
    EXPECT_TRUE(wide.isWideString());

    ConstString("abc").passTo(nullptr);
}
} // namespace
