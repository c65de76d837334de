// The text editor's buffer and value: the encodings a text is recognised
// in, its stored forms (the attributes, the binary form and the older form
// of ANSI text) and the value's text form.

#include "base/fobjectstreamarchive.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fmemorystream.h"
#include "ui/controls/utexteditorbuffer.h"
#include "ui/controls/utexteditorvalue.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Returns an 8-bit buffer whose first reference belongs to the caller; the tests hand it to a
// SharedRef. The text passes through a zero-terminated string, so it ends at the first zero byte.
UTextEditorBuffer* bufferOf(const std::string& bytes)
{
    auto* buffer = new UTextEditorBuffer(false);
    buffer->setText(String(bytes.c_str()));
    return buffer;
}

// Meant for wide buffers only: the data is read as 16-bit units and length() is taken as their
// number.
std::u16string wideTextOf(const UTextEditorBuffer& buffer)
{
    return std::u16string(reinterpret_cast<const char16_t*>(buffer.getData()),
                          static_cast<std::size_t>(buffer.length()));
}

// Works for either width, because getFillSize() counts bytes: four wide characters give eight.
std::string bytesOf(const UTextEditorBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.getData()),
                       static_cast<std::size_t>(buffer.getFillSize()));
}

// An archive that tells a buffer the class version it reads.
class VersionedArchive : public FObjectStreamArchive
{
public:
    // The false opens the archive for reading; the plain archive used for writing below passes
    // true.
    VersionedArchive(FStream* stream, std::int16_t storedVersion)
        : FObjectStreamArchive(stream, false), storedVersion(storedVersion)
    {
    }
    // Answers with the number given at construction, so a test can make readBinary take the layout
    // of an older class version.
    std::int16_t getVersion() override { return storedVersion; }

private:
    std::int16_t storedVersion;
};
} // namespace

TEST(TextEditorBuffer, AnEightBitTextIsReadAsUtf8OnlyWhenItSaysSo)
{
    // 130 spaces push the declaration past the first 128 bytes.
    const std::string padding(130, ' ');
    struct Case
    {
        const char* what;
        std::string bytes;
        bool wide;
        std::u16string text; // when wide
    };
    // The byte order mark is dropped from the converted text, but a declaration stays, being part
    // of the text. Where no conversion is expected, the bytes must come through unchanged,
    // including the three bytes of a lone mark.
    const Case cases[] = {
        {"a byte order mark alone is too short", "\xEF\xBB\xBF", false, u""},
        {"the mark goes, the rest is UTF-8", "\xEF\xBB\xBFh\xC3\xA9", true, u"h\u00E9"},
        {"the declaration in capitals", "<?xml ENCODING=\"UTF-8\"?>\xC3\xA9", true,
         u"<?xml ENCODING=\"UTF-8\"?>\u00E9"},
        {"a declaration after byte 128 is not seen", padding + "encoding=\"utf-8\"", false, u""},
        {"another encoding", "<?xml encoding=\"latin-1\"?>", false, u""},
    };
    for (const Case& c : cases)
    {
        SharedRef<UTextEditorBuffer> buffer(bufferOf(c.bytes));
        buffer->detectEncoding();
        EXPECT_EQ(buffer->isWide(), c.wide) << c.what;
        if (c.wide)
            EXPECT_EQ(wideTextOf(*buffer), c.text) << c.what;
        else
            EXPECT_EQ(bytesOf(*buffer), c.bytes) << c.what;
    }

    // A 16-bit text is never touched, even when its bytes would look like one.
    SharedRef<UTextEditorBuffer> wide(new UTextEditorBuffer(true));
    // Stored with the low byte first, these two units are the bytes EF BB BF 68, which an 8-bit
    // reading would take for the UTF-8 mark followed by "h".
    wide->setText(String(u"\uBBEF\u68BFencoding=\"utf-8\""));
    const std::string before = bytesOf(*wide);
    wide->detectEncoding();
    EXPECT_TRUE(wide->isWide());
    EXPECT_EQ(bytesOf(*wide), before);
}

TEST(TextEditorBuffer, WidthConversionsLeadAndHeadTrims)
{
    SharedRef<UTextEditorBuffer> buffer(bufferOf("caf\xC3\xA9"));
    // 65001 is the Windows code page number of UTF-8. The five bytes become four characters, since
    // C3 A9 is one letter, and four wide characters fill eight bytes.
    ASSERT_TRUE(buffer->toWideString(65001));
    EXPECT_EQ(wideTextOf(*buffer), u"caf\u00E9");
    EXPECT_EQ(buffer->getFillSize(), 8);
    ASSERT_TRUE(buffer->toMultiByteString(65001));
    EXPECT_FALSE(buffer->isWide());
    EXPECT_EQ(bytesOf(*buffer), "caf\xC3\xA9");
    EXPECT_TRUE(buffer->toMultiByteString(65001)); // already 8-bit

    String head;
    buffer->setText(String(u"\t first line\r\nsecond"));
    // The first 13 characters are a tab, a space, the ten of "first line" and the CR. White space
    // at both ends is left out of the result.
    EXPECT_TRUE(buffer->head(head, 13));
    EXPECT_TRUE(head.equals16(u"first line"));
    buffer->setText(String(u" \n\t "));
    // A text of nothing but white space has no head, which is reported as false, the same as for
    // the empty buffer below.
    EXPECT_FALSE(buffer->head(head, 10));
    EXPECT_FALSE(buffer->hasAlphaNumeric());
    // One digit among other characters is enough.
    buffer->setText(String("--7--"));
    EXPECT_TRUE(buffer->hasAlphaNumeric());
    buffer->clear(true);
    EXPECT_FALSE(buffer->head(head, 10));
    EXPECT_FALSE(buffer->hasAlphaNumeric());
}

TEST(TextEditorBuffer, TextAndCaretRoundTripThroughTheAttributesAndTheBinaryForm)
{
    for (const bool wide : {true, false})
    {
        SharedRef<UTextEditorBuffer> original(new UTextEditorBuffer(wide));
        original->setText(wide ? String(u"line one\nline \u00FCber") : String("line one\nline two"));
        original->setCursor(7);

        SharedRef<FMemoryStream> stream(new FMemoryStream);
        FObjectStreamArchive out(stream, true);
        ASSERT_TRUE(original->writeBinary(out));
        // Makes sure there are twenty bytes to look at before they are read; the binary form has
        // to begin with that many zeros.
        ASSERT_GE(stream->getSize(), 20);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->getData()), 20), std::string(20, '\0'));

        // The same stream is written and then read, so its position has to go back to the start.
        stream->rewind();
        VersionedArchive in(stream, UTextEditorBuffer::kVersion);
        // The copy starts out with the opposite width, so the right one can only come from the
        // stored data.
        SharedRef<UTextEditorBuffer> copy(new UTextEditorBuffer(!wide));
        ASSERT_TRUE(copy->readBinary(in));
        EXPECT_EQ(copy->isWide(), wide);
        EXPECT_EQ(bytesOf(*copy), bytesOf(*original));
        EXPECT_EQ(copy->getCursor(), 7);
    }
}

TEST(TextEditorBuffer, TheOlderFormsHoldAnsiTextThatBecomesWide)
{
    // Class version 0: a CmBuffer of ANSI bytes, the caret and two unused words.
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    const std::string ansi = "na\xEFve";
    // The size, 5 here, is written twice ahead of the bytes, and readBinary expects both words.
    ASSERT_TRUE(stream->writeInt32(static_cast<std::uint32_t>(ansi.size())));
    ASSERT_TRUE(stream->writeInt32(static_cast<std::uint32_t>(ansi.size())));
    ASSERT_EQ(stream->writeRaw(ansi.data(), static_cast<std::int64_t>(ansi.size())),
              static_cast<std::int64_t>(ansi.size()));
    // Only the 3 may come back as the caret. The two 99s make it show if a wrong word were picked.
    for (const std::int32_t word : {3, 99, 99})
        ASSERT_TRUE(stream->writeInt32(word));
    stream->rewind();
    VersionedArchive in(stream, 0);
    // Starts as 8-bit and must be wide after reading, with the single byte EF turned into the
    // single character U+00EF.
    SharedRef<UTextEditorBuffer> buffer(new UTextEditorBuffer(false));
    ASSERT_TRUE(buffer->readBinary(in));
    EXPECT_TRUE(buffer->isWide());
    EXPECT_EQ(wideTextOf(*buffer), u"na\u00EFve");
    EXPECT_EQ(buffer->getCursor(), 3);

    // The attribute "Data" of older files is ANSI text too, and wins over "Text".
    SharedRef<FAttributes> attributes(new FAttributes);
    // Both attributes are set, so the result shows which of them is used: "ignored" must not
    // appear.
    attributes->setBinary("Data", ansi.data(), static_cast<std::uint32_t>(ansi.size()), true);
    attributes->setString("Text", String(u"ignored"), true);
    SharedRef<UTextEditorBuffer> restored(new UTextEditorBuffer(false));
    ASSERT_TRUE(restored->restoreAttributes(attributes.get()));
    EXPECT_TRUE(restored->isWide());
    EXPECT_EQ(wideTextOf(*restored), u"na\u00EFve");
}

TEST(TextEditorValue, HoldsABufferAndShowsItsText)
{
    // A value made without a buffer creates its own, wide and empty, so getBuffer() can be used
    // straight away.
    SharedRef<UTextEditorValue> fresh(new UTextEditorValue);
    ASSERT_NE(fresh->getBuffer(), nullptr);
    EXPECT_TRUE(fresh->getBuffer()->isWide());
    EXPECT_EQ(fresh->getBuffer()->getFillSize(), 0);

    SharedRef<UTextEditorBuffer> buffer(bufferOf("eight bit"));
    SharedRef<UTextEditorValue> value(new UTextEditorValue(buffer.get()));
    String text;
    value->toString(text);
    // The text form keeps the width of the buffer; 8-bit text is not widened on the way out.
    EXPECT_FALSE(text.isWideString());
    EXPECT_TRUE(text.equals8("eight bit"));
    {
        // A clone shares the buffer instead of copying the text, so a change committed to the
        // buffer shows in both values. The SharedRef takes over the clone's first reference.
        SharedRef<UTextEditorValue> copy(static_cast<UTextEditorValue*>(value->clone()));
        EXPECT_EQ(copy->getBuffer(), buffer.get());
    }
    // Without an editor showing the buffer, setting a text changes nothing:
    // the buffer changes only when an editor commits.
    value->setString(u"typed");
    value->toString(text);
    EXPECT_TRUE(text.equals8("eight bit"));
}
