/*
 * Reads a translation document held in memory and passes its entries to a sink. read chooses
 * between readXml and readOwnForm by what isXml finds, and both leave an error text and line in
 * the object when they fail. validate runs the same reading with a CheckingSink, which stores
 * nothing and compares each source and translation through printfMatches.
 */
#include "files/translationdocument.h"

#include "base/istring.h"
#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "files/fxmlparser2.h"
#include "files/itranslationsink.h"
#include "files/translationreader.h"
#include "files/translationxmlhandler.h"
#include "files/useralert.h"
#include "platform/win32.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{

constexpr std::int32_t kDeclarationWindow = 127;
// The part of the document shown before and after an error position.
constexpr std::int32_t kShortContext = 30;
constexpr std::int32_t kLongContext = 300;
constexpr std::int32_t kFollowing = 200;

// Receives the translations of a validation and checks each.
class CheckingSink final : public ITranslationSink
{
public:
    std::int32_t addLanguage(const char*, const char16_t*) override { return 0; }
    std::int32_t addTranslation(const char16_t* source, const char*, const char16_t* text) override
    {
        if (TranslationDocument::printfMatches(source, text))
            return 0;
        failed = true;
        return E_FAIL;
    }

    // Lets validate tell a printf mismatch from a document that could not be parsed.
    bool failed = false;
};

// Result of getErrorMessage.
class TextResult final : public IStringResult
{
public:
    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    // The object lives on the stack of readXml, so reference counts must not decide its lifetime.
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    void setText(const char* value) override { text.assign8(value ? value : ""); }

    String text;
};

} // namespace

bool TranslationDocument::isXml(const char* data, std::int32_t size)
{
    if (!data || size <= 3)
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return true;
    static constexpr char kMarker[] = "encoding=\"utf-8\"";
    const std::int32_t markerLength = static_cast<std::int32_t>(sizeof kMarker - 1);
    const std::int32_t window = std::min(size, kDeclarationWindow);
    // The 16-character marker has to fit whole in the window, so with 127 bytes the last start
    // tried is 111.
    for (std::int32_t i = 0; i + markerLength <= window; ++i)
    {
        // A zero byte in the stretch to be compared means this is not plain 8-bit text, and the
        // search ends.
        if (std::memchr(data + i, 0, static_cast<std::size_t>(markerLength)))
            return false;
        std::int32_t matched = 0;
        while (matched < markerLength &&
               std::tolower(static_cast<unsigned char>(data[i + matched])) == kMarker[matched])
            ++matched;
        if (matched == markerLength)
            return true;
    }
    return false;
}

bool TranslationDocument::read(bool showErrors)
{
    // Cleared first, so that an earlier failure does not show through after a later success.
    errorText.assign8("");
    errorLine = 0;
    if (isXml(data, size) ? readXml() : readOwnForm())
        return true;
    if (showErrors)
        showAlert(errorText);
    return false;
}

bool TranslationDocument::readXml()
{
    SharedRef<TranslationXmlHandler> handler(new TranslationXmlHandler(sink, takeNames));
    SharedRef<FXmlParser2> parser(new FXmlParser2(handler, "UTF-8"));
    SharedRef<FMemoryStream> stream(new FMemoryStream(const_cast<char*>(data), size));
    if (parser->parse(stream))
        return true;
    TextResult message;
    parser->getErrorMessage(&message);
    errorText.assign(message.text);
    errorLine = parser->getLineNumber();
    return false;
}

bool TranslationDocument::readOwnForm()
{
    TranslationReader reader(sink, data, size, takeNames);
    if (reader.read())
        return true;
    errorLine = reader.getLine();
    // The message, an empty line, the text before the error from the start
    // of its line and up to two lines before it, a marker, and what follows.
    const std::int32_t at = reader.getPosition();
    std::int32_t from = at;
    // Walks back from the error and stops after the third newline if at least 30 characters lie
    // between, else at 300 characters or the start of the data. With the error at 100 and newlines
    // at 90, 70 and 40, it stops at 41 and shows 59 characters.
    for (std::int32_t lines = 0; from > 0; --from)
    {
        const char c = data[from - 1];
        if (c == '\n' && ++lines == 3 && at - from >= kShortContext)
            break;
        if (at - from >= kLongContext)
            break;
    }
    errorText.assign(reader.getError());
    errorText.append8("\r\n\r\n");
    errorText.append8(data + from, at - from);
    errorText.append8("  <====== HERE ======  ");
    // Limited to what remains, so an error near the end does not read past the data.
    errorText.append8(data + at, std::min(kFollowing, size - at));
    return false;
}

bool TranslationDocument::printfMatches(const char16_t* source, const char16_t* translation)
{
    // Comparing two characters takes in the terminator, so only a translation that is exactly "="
    // passes here, not one that merely begins with it.
    if (!source || !translation || std::char_traits<char16_t>::compare(translation, u"=", 2) == 0)
        return true;
    const char16_t* searchFrom = translation;
    // Pairs the percent signs of both texts in order. "%d of %s" accepts "%d von %s" but refuses
    // "%s von %d", since the first letters differ.
    for (const char16_t* s = source; *s; ++s)
    {
        if (*s != u'%')
            continue;
        const char16_t* found = searchFrom;
        while (*found && *found != u'%')
            ++found;
        const char16_t after = s[1];
        const bool isLetter = (after >= u'a' && after <= u'z') || (after >= u'A' && after <= u'Z');
        if (!*found)
        {
            // A percent sign with no letter right after it, as in "50%", may be absent from the
            // translation; one like "%d" may not.
            if (isLetter)
                return false;
            searchFrom = translation; // the next search starts at the beginning again
            continue;
        }
        if (isLetter && found[1] != after)
            return false;
        searchFrom = found + 1;
    }
    return true;
}

bool TranslationDocument::validate(const char* data, std::int32_t size, String& message, std::int32_t& line)
{
    CheckingSink checker;
    TranslationDocument document(checker, data, size, true);
    if (document.read(false))
        return true;
    // message and line are written only on failure; a valid document leaves the caller's values
    // alone.
    line = document.getErrorLine();
    if (checker.failed)
        message.printChecked(String("printf mismatch at line %d"), line);
    else
        message.assign(document.getErrorText());
    return false;
}
