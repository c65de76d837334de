// URL texts and the percent escaping of URL files, as links, documents and
// redirects carry them. Besides running cleanly: the text form of a parsed
// URL parses to the same components (and to the same text), escaped text holds only the characters
// that stay and escapes, it unescapes to the text it came from, and walking
// up a URL's file ends.

#include "files/furl.h"
#include "files/urlescape.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"

#include <string>

namespace
{

std::u16string takeText(FuzzInput& input, std::size_t units)
{
    std::u16string text;
    for (std::size_t i = 0; i < units && !input.empty(); ++i)
    {
        // Mostly the characters URLs are made of, some of any value.
        const std::uint8_t byte = input.takeByte();
        const char16_t unit = byte < 0xF0 ? char16_t(byte) : input.take<char16_t>();
        if (unit == 0)
            break;
        text += unit;
    }
    return text;
}

bool survivesUtf8(const std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        }
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
        {
            return false;
        }
    }
    return true;
}

bool sameComponents(const FUrl& a, const FUrl& b)
{
    return a.getProtocol().equals(b.getProtocol()) && a.getHost().equals(b.getHost()) &&
           a.getPort() == b.getPort() && a.getFile().equals(b.getFile());
}

} // namespace

void fuzzUrlText(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::u16string urlText = takeText(input, input.takeByte() * 2u);
    const std::u16string fileText = takeText(input, input.remaining());

    // No handler records exist here, so no default port fills in what a
    // text left out, and a text form reads back exactly.
    FUrl url{ConstString(urlText.c_str())};
    String text;
    url.toText(text);
    FUrl reread{ConstString(text)};
    // A text with a second "@" leaves one in the host, which the text form
    // cannot tell from user information; such hosts are refused where URLs
    // are opened.
    if (url.getHost().findFirstChar8(0, '@') < 0)
    {
        FUZZ_CHECK(sameComponents(url, reread));
        String textAgain;
        reread.toText(textAgain);
        FUZZ_CHECK(textAgain.equals(text));
    }

    String escaped(fileText.c_str());
    urlEscape(escaped);
    for (std::int32_t i = 0; i < escaped.length(); ++i)
    {
        const char16_t c = escaped.getChar16(i);
        FUZZ_CHECK(c < 0x80 && c > ' ' && c != '#' && c != '@' && c != ':');
    }
    if (survivesUtf8(fileText))
    {
        String back(escaped);
        urlUnescape(back);
        FUZZ_CHECK(std::u16string(back.text16()) == fileText);
    }

    url.setFile(escaped, false);
    std::int32_t steps = 0;
    while (url.ascend())
        FUZZ_CHECK(++steps <= escaped.length() + 1);
    FUZZ_CHECK(url.isRoot());
}
