/*
 * Answers the description code without a graphics layer, and keeps the pointer through which
 * instance() reaches the services in use. That pointer starts at the plain object and returns to
 * it on a null install, so instance() can dereference it without a test.
 */
#include "ui/description/descriptionservices.h"

#include "base/fstring.h"

#include <cstring>

namespace
{
DescriptionServices plainServices;
// An address constant, set before dynamic initialisers run, so an install made during static
// initialisation is not overwritten.
DescriptionServices* installed = &plainServices;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool DescriptionServices::parseColor(const char* text, DescriptionColor& out)
{
    if (!text || std::strlen(text) != 7 || text[0] != '#')
        return false;
    std::uint32_t packed = 0;
    for (int i = 1; i < 7; i += 2)
    {
        // A field that is not two hexadecimal digits counts 0, as the
        // colour class reads it.
        int high = hexDigit(text[i]);
        int low = hexDigit(text[i + 1]);
        // The channels shift in from the left: "#FF8000" gives 0xFF, then 0xFF80, then 0xFF8000.
        packed = (packed << 8) | static_cast<std::uint32_t>(high >= 0 && low >= 0 ? high * 16 + low : 0);
    }
    out = DescriptionColor::fromPacked(packed);
    return true;
}

void DescriptionServices::formatColor(const DescriptionColor& color, String& out)
{
    out.assign8("");
    // Only the high bytes are written: a channel of 0x12FF becomes "12" and reads back as 0x1200.
    out.printf8("#%02X%02X%02X", color.red >> 8, color.green >> 8, color.blue >> 8);
}

bool DescriptionServices::schemeMetric(const char*, std::int32_t&)
{
    return false;
}

void DescriptionServices::loadScheme(const UIElement&) {}

UScheme* DescriptionServices::standardScheme(const char*)
{
    return nullptr;
}

DescriptionServices& DescriptionServices::instance()
{
    return *installed;
}

void DescriptionServices::install(DescriptionServices* services)
{
    installed = services ? services : &plainServices;
}
