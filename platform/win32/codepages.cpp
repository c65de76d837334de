// The code-page conversions of kernel32 (declared in kernel32.h): UTF-8,
// Windows-1252 and Shift-JIS 932, from fixed tables (codepagetables.h).

#include "platform/win32/codepagetables.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/unitsink.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace
{
using codepagetables::CodeMapping;
using codepagetables::findMapping;

constexpr UINT systemAnsiCodePage = 1252;
constexpr UINT shiftJisCodePage = 932;

constexpr char16_t replacementCharacter = 0xFFFD;
// What a two-byte code that 932 does not define reads as: the code page's
// default character on the wide side (KATAKANA MIDDLE DOT).
constexpr char16_t shiftJisUndefinedCharacter = 0x30FB;
constexpr char defaultCharacter = '?';

using WideSink = UnitSink<WCHAR>;
using ByteSink = UnitSink<char>;

bool putCodePoint(WideSink& sink, char32_t codePoint)
{
    if (codePoint < 0x10000)
        return sink.put(static_cast<WCHAR>(codePoint));
    codePoint -= 0x10000;
    return sink.put(static_cast<WCHAR>(0xD800 + (codePoint >> 10))) &&
           sink.put(static_cast<WCHAR>(0xDC00 + (codePoint & 0x3FF)));
}

// UTF-8 as the system reads it without MB_ERR_INVALID_CHARS: each maximal
// part of an ill-formed sequence (a stray byte, a truncated sequence, an
// overlong form, a surrogate or a value above U+10FFFF) becomes one U+FFFD,
// and reading resumes at the first byte that did not fit.
bool decodeUtf8(const unsigned char* source, int length, WideSink& sink)
{
    int i = 0;
    while (i < length)
    {
        // Most text is ASCII: a run of it, found eight bytes at a time, goes
        // to the sink as it is.
        if (source[i] < 0x80)
        {
            int end = i + 1;
            for (std::uint64_t eight = 0; end <= length - 8; end += 8)
            {
                std::memcpy(&eight, source + end, 8);
                if (eight & 0x8080808080808080u)
                    break;
            }
            while (end < length && source[end] < 0x80)
                ++end;
            if (!sink.putRun(source + i, end - i))
                return false;
            i = end;
            continue;
        }
        const unsigned lead = source[i++];
        int continuations = 0;
        char32_t codePoint = 0;
        // The range of the first continuation byte excludes overlong forms,
        // surrogates and values above U+10FFFF.
        unsigned low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            continuations = 1;
            codePoint = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            continuations = 2;
            codePoint = lead & 0x0F;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            continuations = 3;
            codePoint = lead & 0x07;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        bool complete = continuations > 0;
        for (int k = 0; k < continuations; ++k)
        {
            if (i >= length || source[i] < low || source[i] > high)
            {
                complete = false;
                break;
            }
            codePoint = (codePoint << 6) | (source[i++] & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        if (!putCodePoint(sink, complete ? codePoint : replacementCharacter))
            return false;
    }
    return true;
}

bool encodeUtf8(const WCHAR* source, int length, ByteSink& sink)
{
    for (int i = 0; i < length; ++i)
    {
        char32_t codePoint = source[i];
        // Most text is ASCII: one byte, straight to the sink.
        if (codePoint < 0x80)
        {
            if (!sink.put(static_cast<char>(codePoint)))
                return false;
            continue;
        }
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < length && source[i + 1] >= 0xDC00 &&
            source[i + 1] <= 0xDFFF)
        {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (source[++i] - 0xDC00);
        }
        else if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        {
            codePoint = replacementCharacter; // a surrogate without its partner
        }

        char bytes[4];
        int count = 0;
        if (codePoint < 0x80)
        {
            bytes[count++] = static_cast<char>(codePoint);
        }
        else if (codePoint < 0x800)
        {
            bytes[count++] = static_cast<char>(0xC0 | (codePoint >> 6));
            bytes[count++] = static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        else if (codePoint < 0x10000)
        {
            bytes[count++] = static_cast<char>(0xE0 | (codePoint >> 12));
            bytes[count++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            bytes[count++] = static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        else
        {
            bytes[count++] = static_cast<char>(0xF0 | (codePoint >> 18));
            bytes[count++] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            bytes[count++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            bytes[count++] = static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        for (int k = 0; k < count; ++k)
        {
            if (!sink.put(bytes[k]))
                return false;
        }
    }
    return true;
}

bool decodeCp1252(const unsigned char* source, int length, WideSink& sink)
{
    // The table holds all 256 bytes in order, so a byte is its own index.
    for (int i = 0; i < length; ++i)
    {
        if (!sink.put(static_cast<WCHAR>(codepagetables::cp1252ByCode[source[i]].value)))
            return false;
    }
    return true;
}

// Shift-JIS structure: a lead byte starts a two-byte code whatever the
// table defines for it; trail bytes are 0x40-0xFC without 0x7F.
bool isShiftJisLeadByte(unsigned byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isShiftJisTrailByte(unsigned byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

bool decodeCp932(const unsigned char* source, int length, WideSink& sink)
{
    using codepagetables::cp932ByCode;
    using codepagetables::cp932ByCodeCount;
    int i = 0;
    while (i < length)
    {
        const unsigned byte = source[i++];
        WCHAR unit = shiftJisUndefinedCharacter;
        if (isShiftJisLeadByte(byte))
        {
            // A lead byte without a trail byte (at the end, or before a byte
            // that cannot follow it) reads as undefined on its own; the next
            // byte is then read by itself, so a terminator or an ASCII
            // character is never swallowed.
            if (i < length && isShiftJisTrailByte(source[i]))
            {
                const auto code = static_cast<std::uint16_t>((byte << 8) | source[i++]);
                if (const CodeMapping* m = findMapping(cp932ByCode, cp932ByCodeCount, code))
                    unit = m->value;
            }
        }
        else if (const CodeMapping* m =
                     findMapping(cp932ByCode, cp932ByCodeCount, static_cast<std::uint16_t>(byte)))
        {
            unit = m->value;
        }
        if (!sink.put(unit))
            return false;
    }
    return true;
}

// Encodes through a table by character. A character missing from the table
// (including a surrogate pair, which counts as one character) becomes the
// default character.
bool encodeWithTable(const CodeMapping* table, std::size_t tableCount, const WCHAR* source, int length,
                     ByteSink& sink, char fallback, bool& usedFallback)
{
    for (int i = 0; i < length; ++i)
    {
        const WCHAR unit = source[i];
        const CodeMapping* m = findMapping(table, tableCount, unit);
        if (!m)
        {
            usedFallback = true;
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && source[i + 1] >= 0xDC00 &&
                source[i + 1] <= 0xDFFF)
                ++i;
            if (!sink.put(fallback))
                return false;
            continue;
        }
        if (m->value > 0xFF && !sink.put(static_cast<char>(m->value >> 8)))
            return false;
        if (!sink.put(static_cast<char>(m->value & 0xFF)))
            return false;
    }
    return true;
}

UINT resolveCodePage(UINT codePage)
{
    return codePage == CP_ACP ? systemAnsiCodePage : codePage;
}

bool isKnownCodePage(UINT codePage)
{
    return codePage == systemAnsiCodePage || codePage == shiftJisCodePage || codePage == CP_UTF8;
}

int fail(DWORD error)
{
    SetLastError(error);
    return 0;
}
} // namespace

UINT GetACP()
{
    return systemAnsiCodePage;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR destination,
                        int destinationUnits)
{
    codePage = resolveCodePage(codePage);
    if (flags != 0)
        return fail(ERROR_INVALID_FLAGS);
    if (!source || sourceBytes == 0 || destinationUnits < 0 || (!destination && destinationUnits != 0) ||
        !isKnownCodePage(codePage))
        return fail(ERROR_INVALID_PARAMETER);
    if (sourceBytes < 0)
    {
        sourceBytes = terminatedUnitCount(source);
        if (sourceBytes < 0)
            return fail(ERROR_INVALID_PARAMETER);
    }

    WideSink sink(destinationUnits == 0 ? nullptr : destination, destinationUnits);
    const auto* bytes = reinterpret_cast<const unsigned char*>(source);
    bool ok = false;
    if (codePage == CP_UTF8)
        ok = decodeUtf8(bytes, sourceBytes, sink);
    else if (codePage == shiftJisCodePage)
        ok = decodeCp932(bytes, sourceBytes, sink);
    else
        ok = decodeCp1252(bytes, sourceBytes, sink);
    return ok ? sink.written() : fail(ERROR_INSUFFICIENT_BUFFER);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceUnits, LPSTR destination,
                        int destinationBytes, LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    codePage = resolveCodePage(codePage);
    if (flags != 0)
        return fail(ERROR_INVALID_FLAGS);
    if (!source || sourceUnits == 0 || destinationBytes < 0 || (!destination && destinationBytes != 0) ||
        !isKnownCodePage(codePage))
        return fail(ERROR_INVALID_PARAMETER);
    if (codePage == CP_UTF8 && (defaultChar || usedDefaultChar))
        return fail(ERROR_INVALID_PARAMETER); // every character has a UTF-8 form
    if (sourceUnits < 0)
    {
        sourceUnits = terminatedUnitCount(source);
        if (sourceUnits < 0)
            return fail(ERROR_INVALID_PARAMETER);
    }

    ByteSink sink(destinationBytes == 0 ? nullptr : destination, destinationBytes);
    bool ok = false;
    bool usedFallback = false;
    const char fallback = defaultChar ? defaultChar[0] : defaultCharacter;
    if (codePage == CP_UTF8)
        ok = encodeUtf8(source, sourceUnits, sink);
    else if (codePage == shiftJisCodePage)
        ok = encodeWithTable(codepagetables::cp932ByUnicode, codepagetables::cp932ByUnicodeCount, source,
                             sourceUnits, sink, fallback, usedFallback);
    else
        ok = encodeWithTable(codepagetables::cp1252ByUnicode, codepagetables::cp1252ByUnicodeCount, source,
                             sourceUnits, sink, fallback, usedFallback);
    // A call that fails for want of room reports no default character, as
    // the system does, whatever it met before the end of the destination.
    if (usedDefaultChar)
        *usedDefaultChar = ok && usedFallback ? TRUE : FALSE;
    return ok ? sink.written() : fail(ERROR_INSUFFICIENT_BUFFER);
}
