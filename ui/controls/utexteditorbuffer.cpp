/*
 * Holds a text as raw bytes with a flag for their width, converts it between 8 and 16 bits, and
 * stores and loads it. setText replaces bytes and flag together, and the conversions, the view's
 * text and the loaded forms all pass through it. With a view attached, storing first pulls the
 * view's text in, and loading pushes the result back out. The conversions work on a String copy of
 * the bytes.
 */
#include "ui/controls/utexteditorbuffer.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "files/fattributes.h"
#include "files/fbinaryattrarchive.h"
#include "platform/win32.h"
#include "ui/controls/utexteditorview.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwctype>

// The class is registered with its binary version; raising it needs a look at readBinary, which
// treats 1 and everything above alike.
MetaClass UTextEditorBuffer::metaClassRecord("UTextEditorBuffer", createObject<UTextEditorBuffer>, nullptr,
                                             &CmBuffer::metaClassRecord, UTextEditorBuffer::kVersion);

namespace
{
// Windows takes 0 as the system's ANSI code page, so the same stored bytes can give other
// characters on a system set up differently.
constexpr std::uint32_t kAnsiCodePage = 0;
constexpr std::uint32_t kUtf8CodePage = 65001;
// Only the start of a text is searched for its encoding.
constexpr std::int32_t kEncodingWindow = 128;
// Written as zeros and skipped on reading. Another count would shift the start of the attribute
// part and make stored texts unreadable.
constexpr std::int32_t kUnusedWords = 5;

// Only these six characters count; other Unicode spaces, such as the no-break space, survive the
// trimming in head.
bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}
} // namespace

UTextEditorBuffer::UTextEditorBuffer(bool wideText) : wide(wideText) {}

UTextEditorBuffer::UTextEditorBuffer(const UTextEditorBuffer& other)
    : CmBuffer(other), view(other.view), cursor(other.cursor), wide(other.wide)
{
}

// The caret and the view stay those of the target, because a view is bound to the buffer object
// and not to its text. The view is not told; refreshView does that.
UTextEditorBuffer& UTextEditorBuffer::operator=(const UTextEditorBuffer& other)
{
    CmBuffer::operator=(other);
    wide = other.wide;
    return *this;
}

void UTextEditorBuffer::clear(bool wideText)
{
    wide = wideText;
    setFillSize(0);
}

void UTextEditorBuffer::setText(const ConstString& text)
{
    const bool textWide = text.isWideString();
    // Five 16-bit characters give 10 bytes here, and length() divides by the same width to get 5
    // back.
    const std::int32_t bytes = text.length() * (textWide ? 2 : 1);
    wide = textWide;
    // Emptied first, so that put starts at the beginning and does not add to the old text.
    setFillSize(0);
    if (bytes > 0)
        put(text.rawData(), bytes);
}

void UTextEditorBuffer::getText(String& out) const
{
    // The text has no terminator inside the fill size, so its length in characters goes along with
    // the pointer.
    if (wide)
        out.assign16(reinterpret_cast<const char16_t*>(getData()), length(), false);
    else
        out.assign8(reinterpret_cast<const char*>(getData()), length(), false);
}

bool UTextEditorBuffer::toWideString(std::uint32_t codePage)
{
    if (wide)
        return true;
    // The conversion runs on a copy, so that a failure leaves both the bytes and the flag as they
    // were.
    String text;
    getText(text);
    if (!text.toWideString(codePage))
        return false;
    setText(text);
    // setText has copied the string's width; setting the flag outright makes the result
    // independent of what an empty string reports.
    wide = true;
    return true;
}

bool UTextEditorBuffer::toMultiByteString(std::uint32_t codePage)
{
    if (!wide)
        return true;
    String text;
    getText(text);
    if (!text.toMultiByte(codePage))
        return false;
    setText(text);
    wide = false;
    return true;
}

// Letters beyond ASCII count only as far as the current C locale classifies them.
bool UTextEditorBuffer::hasAlphaNumeric() const
{
    if (wide)
    {
        const auto* text = reinterpret_cast<const char16_t*>(getData());
        for (std::int32_t i = 0; i < length(); ++i)
            if (std::iswalpha(static_cast<wint_t>(text[i])) || std::iswdigit(static_cast<wint_t>(text[i])))
                return true;
        return false;
    }
    const auto* text = getData();
    for (std::int32_t i = 0; i < length(); ++i)
        if (std::isalpha(text[i]) || std::isdigit(text[i]))
            return true;
    return false;
}

bool UTextEditorBuffer::head(String& out, std::int32_t count) const
{
    // An empty buffer returns without touching out, whereas a text of blanks alone also gives
    // false but empties out.
    if (getFillSize() == 0)
        return false;
    String text;
    getText(text);
    std::u16string part;
    // A negative count takes nothing. With a count of 5, a tab, "Ab", a carriage return, a line
    // feed and "cd" give the first five characters, which become " Ab  " and then "Ab".
    const std::int32_t take = std::min(std::max(count, 0), text.length());
    for (std::int32_t i = 0; i < take; ++i)
    {
        const char16_t c = text.getChar16(i);
        part.push_back(c == u'\n' || c == u'\r' || c == u'\t' ? u' ' : c);
    }
    const auto first = std::find_if_not(part.begin(), part.end(), isBlank);
    // base() turns the reverse position into one past the last character kept. When all are blank,
    // first is the end and last the beginning, so the comparison below yields an empty string.
    const auto last = std::find_if_not(part.rbegin(), part.rend(), isBlank).base();
    const std::u16string trimmed = first < last ? std::u16string(first, last) : std::u16string();
    out.assign16(trimmed.c_str());
    if (!wide)
        static_cast<void>(out.toMultiByte(kAnsiCodePage));
    return !trimmed.empty();
}

void UTextEditorBuffer::detectEncoding()
{
    // A 16-bit text is done already, so repeated calls change nothing more. The size test also
    // leaves a text of just the three mark bytes alone.
    if (wide || getFillSize() < 4)
        return;
    static const std::uint8_t byteOrderMark[] = {0xEF, 0xBB, 0xBF};
    if (std::memcmp(getData(), byteOrderMark, sizeof byteOrderMark) == 0)
    {
        // The mark has to go before the conversion, or it would stay as a character at the start
        // of the 16-bit text.
        static_cast<void>(shiftAt(0, -static_cast<std::int32_t>(sizeof byteOrderMark)));
        static_cast<void>(toWideString(kUtf8CodePage));
        return;
    }
    static const char declaration[] = "encoding=\"utf-8\"";
    // Without the terminator these are 16 characters, so in a full window of 128 bytes the last
    // position tried is 112.
    const auto declared = static_cast<std::int32_t>(sizeof declaration - 1);
    const std::int32_t window = std::min(getFillSize(), kEncodingWindow);
    const auto* text = reinterpret_cast<const char*>(getData());
    for (std::int32_t at = 0; at + declared <= window; ++at)
    {
        bool same = true;
        // Only the text is lowered, so the pattern itself must stay in lower case.
        for (std::int32_t i = 0; i < declared && same; ++i)
            same = std::tolower(static_cast<unsigned char>(text[at + i])) == declaration[i];
        if (same)
        {
            static_cast<void>(toWideString(kUtf8CodePage));
            return;
        }
    }
}

void UTextEditorBuffer::showInView()
{
    if (!view)
        return;
    String text;
    getText(text);
    view->setText(text);
}

void UTextEditorBuffer::refreshView()
{
    if (!view)
        return;
    detectEncoding();
    showInView();
}

void UTextEditorBuffer::takeFromView()
{
    if (!view)
        return;
    view->getText(*this);
    cursor = view->getCaret();
}

void UTextEditorBuffer::takeAnsiText(const void* bytes, std::int32_t count)
{
    String text;
    text.assign8(static_cast<const char*>(bytes), count, false);
    static_cast<void>(text.toWideString(kAnsiCodePage));
    setText(text);
    wide = true;
}

bool UTextEditorBuffer::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // Only the text is fetched here; the caret stored is the one last set or taken by
    // takeFromView.
    if (view)
        view->getText(*this);
    static_cast<void>(attributes->setInt64("Cursor", cursor));
    // When there is no data, "Text" is left out, and restoring from such attributes keeps the text
    // the buffer has.
    if (getData())
    {
        String text;
        getText(text);
        static_cast<void>(attributes->setString("Text", text, true));
    }
    return true;
}

bool UTextEditorBuffer::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // The older form wins when both are present.
    const void* older = attributes->getBinaryData("Data");
    String text;
    if (older)
        takeAnsiText(older, static_cast<std::int32_t>(attributes->getBinarySize("Data")));
    else if (attributes->getString("Text", text))
        setText(text);
    static_cast<void>(attributes->getInt("Cursor", cursor));
    // Nothing is detected here, so a stored 8-bit text keeps its width until refreshView or the
    // view itself asks for detection.
    showInView();
    return true;
}

bool UTextEditorBuffer::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    // These two words and the three of the loop make up the five that readBinary reads past.
    if (!stream || !stream->writeInt32(std::uint32_t{0}) || !stream->writeInt32(std::uint32_t{0}))
        return false;
    for (int i = 2; i < kUnusedWords; ++i)
        if (!stream->writeInt32(std::int32_t{0}))
            return false;
    FAttributes attributes;
    static_cast<void>(storeAttributes(&attributes));
    return FBinaryAttrArchive(stream, FBinaryAttrArchive::kWriting).write(&attributes);
}

bool UTextEditorBuffer::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream)
        return false;
    if (archive.getVersion() >= 1)
    {
        std::int32_t unused[kUnusedWords] = {};
        FAttributes attributes;
        // The unused words must be read first, since the attribute part begins right behind them.
        if (stream->readInt32(unused, kUnusedWords) &&
            FBinaryAttrArchive(stream, FBinaryAttrArchive::kReading, &archive).read(&attributes))
            return restoreAttributes(&attributes);
        showInView();
        return true;
    }
    // The old form is a plain buffer followed by three words, the first being the caret. Members
    // change only after both reads succeed, so a failure keeps the present text and caret.
    CmBuffer older;
    std::int32_t words[3] = {};
    if (!older.readBinary(archive) || !stream->readInt32(words, 3))
        return false;
    cursor = words[0];
    takeAnsiText(older.getData(), older.getFillSize());
    showInView();
    return true;
}
