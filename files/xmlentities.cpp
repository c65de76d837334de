/*
 * Turns character references into characters, in two ways that share the table below. decodeEntity
 * yields one byte, Latin-1 or Mac OS Roman, and decodeEntities uses it to rewrite a text in place.
 * decodeEntitiesToUtf8 goes through referencedCharacter, which reads numbers itself up to the end
 * of Unicode and asks decodeEntity only for names; appendUtf8 then writes the result. Throughout,
 * 0 means that nothing decoded, and the two text functions then copy the ampersand and go on with
 * the character after it.
 */
#include "files/xmlentities.h"

#include <cstring>

// A name with the write flag may have at most six characters: with its ampersand and semicolon it
// must fit the kMaxEscaped8 (8) bytes the writer copies, as dollar just does.
const XmlEntity kXmlEntities[] = {
    {34, "quot", 34, true},       {38, "amp", 38, true},        {60, "lt", 60, true},
    {62, "gt", 62, true},         {92, "bsol", 92, false},      {39, "apos", 39, false},
    {33, "excl", 33, false},      {35, "num", 35, false},       {36, "dollar", 36, true},
    {37, "percnt", 37, false},    {40, "lpar", 40, false},      {41, "rpar", 41, false},
    {42, "ast", 42, false},       {43, "plus", 43, false},      {44, "comma", 44, false},
    {45, "hyphen", 45, false},    {46, "period", 46, false},    {47, "sol", 47, false},
    {58, "colon", 58, false},     {59, "semi", 59, false},      {61, "equals", 61, false},
    {63, "quest", 63, false},     {64, "commat", 64, false},    {91, "lsqb", 91, false},
    {93, "rsqb", 93, false},      {94, "circ", 94, true},       {95, "horbar", 95, false},
    {96, "grave", 96, true},      {123, "lcub", 123, false},    {124, "verbar", 124, false},
    {125, "rcub", 125, false},    {126, "tilde", 126, false},   {10, "nl", 10, true},
    {13, "cr", 13, true},

    {160, "nbsp", 255, true},     {161, "iexcl", 0xC1, false},  {162, "cent", 0xA2, false},
    {163, "pound", 0xA3, false},  {164, "curren", 0xDB, false}, {165, "yen", 0xB4, false},
    {166, "brvbar", 255, false},  {167, "sect", 0xA4, false},   {168, "uml", 0xAC, false},
    {169, "copy", 0xA9, false},   {170, "ordf", 0xBB, false},   {171, "laquo", 0xC7, false},
    {172, "not", 0xC2, false},    {174, "reg", 0xA8, false},    {175, "macr", 0xF8, false},
    {176, "deg", 0xA1, false},    {177, "plusmn", 0xB1, false}, {178, "sup2", 255, false},
    {179, "sup3", 255, false},    {180, "acute", 0xAB, false},  {181, "micro", 0xB5, false},
    {182, "para", 0xA6, false},   {183, "middot", 0xE1, false}, {184, "cedil", 0xFC, false},
    {185, "sup1", 255, false},    {186, "ordm", 0xBC, false},   {187, "raquo", 0xC8, false},
    {188, "frac14", 255, false},  {189, "frac12", 255, false},  {189, "half", 255, false},
    {190, "frac34", 255, false},  {191, "iquest", 0xC0, false}, {192, "Agrave", 0xCB, false},
    {193, "Aacute", 0xE7, false}, {195, "Atilde", 0xCC, false}, {196, "Auml", 0x80, false},
    {197, "Aring", 0x81, false},  {198, "AElig", 0xAE, false},  {199, "Ccedil", 0x82, false},
    {200, "Egrave", 0xE9, false}, {201, "Eacute", 0x83, false}, {202, "Ecirc", 0xE6, false},
    {203, "Euml", 0xE8, false},   {204, "Igrave", 0xED, false}, {205, "Iacute", 0xEA, false},
    {206, "Icirc", 0xEB, false},  {207, "Iuml", 0xEC, false},   {208, "ETH", 255, false},
    {209, "Ntilde", 0x84, false}, {210, "Ograve", 0xF1, false}, {211, "Oacute", 0xEE, false},
    {212, "Ocirc", 0xEF, false},  {213, "Otilde", 0xCD, false}, {214, "Ouml", 0x85, false},
    {215, "times", 255, false},   {216, "Oslash", 0xAF, false}, {217, "Ugrave", 0xF4, false},
    {218, "Uacute", 0xF2, false}, {219, "Ucirc", 0xF3, false},  {220, "Uuml", 0x86, false},
    {221, "Yacute", 255, false},  {222, "THORN", 255, false},   {223, "szlig", 0xA7, false},
    {224, "agrave", 0x88, false}, {225, "aacute", 0x87, false}, {226, "acirc", 0x89, false},
    {227, "atilde", 0x8B, false}, {228, "auml", 0x8A, false},   {229, "aring", 0x8C, false},
    {230, "aelig", 0xBE, false},  {231, "ccedil", 0x8D, false}, {232, "egrave", 0x8F, false},
    {233, "eacute", 0x8E, false}, {234, "ecirc", 0x90, false},  {235, "euml", 0x91, false},
    {236, "igrave", 0x93, false}, {237, "iacute", 0x92, false}, {238, "icirc", 0x94, false},
    {239, "iuml", 0x95, false},   {240, "eth", 255, false},     {241, "ntilde", 0x96, false},
    {242, "ograve", 0x98, false}, {243, "oacute", 0x97, false}, {244, "ocirc", 0x99, false},
    {245, "otilde", 0x9B, false}, {246, "ouml", 0x9A, false},   {247, "divide", 0xD6, false},
    {248, "oslash", 0xBF, false}, {249, "ugrave", 0x9D, false}, {250, "uacute", 0x9C, false},
    {251, "ucirc", 0x9E, false},  {252, "uuml", 0x9F, false},   {253, "yacute", 255, false},
    {254, "thorn", 255, false},   {255, "yuml", 0xD8, false},
};

// The header declares the array without a bound, so other files cannot take its size themselves
// and need this count.
const std::int32_t kXmlEntityCount =
    static_cast<std::int32_t>(sizeof(kXmlEntities) / sizeof(kXmlEntities[0]));

namespace
{
// Answers -1 for a character that is no digit of the base: 'a' gives 10, which is refused in base
// 10 and taken in base 16.
int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

// A character reference's number: the digits at the start of the text, as
// a scanf conversion reads them (what follows them is ignored). A reference
// to a character that one byte cannot hold is refused rather than cut to its
// low byte, which would turn it into a different character; the value is
// checked as the digits come, so no count of digits can overflow it.
std::uint8_t decodeNumber(const char* digits, std::int32_t length, int base)
{
    std::int32_t value = 0;
    std::int32_t i = 0;
    for (; i < length; ++i)
    {
        const int digit = digitValue(digits[i], base);
        if (digit < 0)
            break;
        value = value * base + digit;
        // The digits 300 run 3, 30, 300 and are refused at the third. The value is at most 255
        // before each step, so it never exceeds 255 * 16 + 15 = 4095.
        if (value > 255)
            return 0;
    }
    // At least one digit is needed: "65x" gives 65, "x" gives 0.
    return i > 0 ? static_cast<std::uint8_t>(value) : 0;
}

// The character a reference of UTF-8 text stands for, 0 when none.
std::uint32_t referencedCharacter(const char* name, std::int32_t length)
{
    if (length <= 0)
        return 0;
    // A Latin-1 code is also the character's Unicode number, so the table's byte serves as it is:
    // eacute gives 233, which is U+00E9.
    if (name[0] != '#')
        return decodeEntity(name, length, false);
    const bool hex = length > 1 && (name[1] == 'x' || name[1] == 'X');
    const int base = hex ? 16 : 10;
    std::int32_t i = hex ? 2 : 1;
    const std::int32_t first = i;
    std::uint32_t value = 0;
    // Checked as the digits come, so no count of digits can overflow it.
    for (; i < length; ++i)
    {
        const int digit = digitValue(name[i], base);
        if (digit < 0)
            break;
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        // The largest value that can reach this test is 0x10FFFF * 16 + 15 = 0x10FFFFF, which fits
        // 32 bits.
        if (value > 0x10FFFF)
            return 0;
    }
    // A "#" or "#x" without digits is no reference, and a surrogate has no valid UTF-8 form. "#0"
    // passes here but yields 0, which the caller takes as none.
    if (i == first || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return value;
}

// Needs a number up to 0x10FFFF that is no surrogate, which referencedCharacter ensures. U+00FC
// becomes C3 BC, and U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

std::uint8_t decodeEntity(const char* name, std::int32_t length, bool mac)
{
    if (!name || length <= 0)
        return 0;
    if (name[0] == '#')
    {
        // With nothing after the x the length passed on is 0, and decodeNumber answers 0.
        if (length > 1 && (name[1] == 'x' || name[1] == 'X'))
            return decodeNumber(name + 2, length - 2, 16);
        return decodeNumber(name + 1, length - 1, 10);
    }
    for (std::int32_t i = 0; i < kXmlEntityCount; ++i)
    {
        const XmlEntity& entity = kXmlEntities[i];
        // Comparing the lengths first keeps "am" from matching amp and keeps memcmp within both
        // texts. Case counts: Agrave is 192, agrave 224.
        if (std::strlen(entity.name) == static_cast<std::size_t>(length) &&
            std::memcmp(entity.name, name, static_cast<std::size_t>(length)) == 0)
            return mac ? entity.macCode : entity.code;
    }
    return 0;
}

std::uint8_t decodeEntity(const char* name, bool mac)
{
    return name ? decodeEntity(name, static_cast<std::int32_t>(std::strlen(name)), mac) : 0;
}

bool decodeEntities(char* text, bool* highOut, bool mac)
{
    if (!text)
        return true;
    // Writing over the input works because a reference that decodes is longer than the one byte it
    // becomes, so out never overtakes in.
    char* out = text;
    const char* in = text;
    while (*in)
    {
        if (*in == '&')
        {
            // The semicolon found may belong to a later reference. In "a & b &lt; c" the first
            // name is " b &lt", which does not decode; only that ampersand is copied, and the scan
            // still reaches the second one.
            const char* end = std::strchr(in + 1, ';');
            if (end)
            {
                const std::uint8_t byte = decodeEntity(in + 1, static_cast<std::int32_t>(end - in - 1), mac);
                // A zero byte would end the text early, so a reference to character 0 stays as
                // written.
                if (byte != 0)
                {
                    *out++ = static_cast<char>(byte);
                    if (byte >= 0x80 && highOut)
                        *highOut = true;
                    in = end + 1;
                    continue;
                }
            }
        }
        *out++ = *in++;
    }
    *out = 0;
    return true;
}

std::string decodeEntitiesToUtf8(const char* text)
{
    std::string out;
    for (const char* in = text; in && *in;)
    {
        if (*in == '&')
        {
            if (const char* end = std::strchr(in + 1, ';'))
            {
                if (const std::uint32_t c =
                        referencedCharacter(in + 1, static_cast<std::int32_t>(end - in - 1)))
                {
                    appendUtf8(out, c);
                    in = end + 1;
                    continue;
                }
            }
        }
        // Bytes of multi-byte characters pass through one by one; none of them can equal an
        // ampersand or a semicolon, which lie below 0x80.
        out += *in++;
    }
    return out;
}
