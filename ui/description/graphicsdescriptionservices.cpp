/*
 * Answers the description code from the colour class and the application's schemes.
 * installInstance, handed to a start-up procedure, puts the one instance behind
 * DescriptionServices::instance(), and calls made there then arrive here. Every scheme question
 * asks UScheme for the scheme afresh, so no scheme pointer is kept and a changed default counts
 * from the next call.
 */
#include "ui/description/graphicsdescriptionservices.h"

#include "base/fstring.h"
#include "base/onetimeprocedure.h"
#include "ui/description/descriptionschemesection.h"
#include "ui/graphics/ucolor.h"
#include "ui/graphics/uscheme.h"

#include <cstring>

namespace
{
OneTimeProcedure installProcedure(true, GraphicsDescriptionServices::installInstance, "UIDescriptionGraphics",
                                  0);
} // namespace

GraphicsDescriptionServices& GraphicsDescriptionServices::instance()
{
    static GraphicsDescriptionServices services;
    return services;
}

bool GraphicsDescriptionServices::installInstance()
{
    DescriptionServices::install(&instance());
    return true;
}

bool GraphicsDescriptionServices::parseColor(const char* text, DescriptionColor& out)
{
    UColor color;
    if (!UColor::parse(text, color))
    {
        // Reached only when the text is no colour form of its own, so such a form wins over a
        // scheme colour name. A null text gets -1, the same refusal as a negative index.
        UScheme* scheme = UScheme::getDefault();
        const std::int32_t index = text ? UScheme::schemeColorIndex(text) : -1;
        if (!scheme || index < 0)
            return false;
        color = scheme->getColor(index);
    }
    out = DescriptionColor{color.red, color.green, color.blue};
    return true;
}

void GraphicsDescriptionServices::formatColor(const DescriptionColor& color, String& out)
{
    UColor::format(UColor(color.red, color.green, color.blue), out);
}

bool GraphicsDescriptionServices::schemeMetric(const char* name, std::int32_t& out)
{
    UScheme* scheme = UScheme::getDefault();
    const std::int32_t index = name ? UScheme::schemeMetricIndex(name) : -1;
    if (!scheme || index < 0)
        return false;
    out = scheme->getMetric(index);
    return true;
}

void GraphicsDescriptionServices::loadScheme(const UIElement& schemeSection)
{
    // The const reference selects the reading constructor, so the scheme cannot alter the
    // description through this section.
    if (UScheme* scheme = UScheme::getDefault())
        scheme->loadFromDescription(DescriptionSchemeSection(schemeSection));
}

UScheme* GraphicsDescriptionServices::standardScheme(const char* name)
{
    if (!name)
        return nullptr;
    // The comparison is exact: "Main" answers null.
    if (std::strcmp(name, "main") == 0)
        return UScheme::getDefault();
    if (std::strcmp(name, "dialog") == 0)
        return UScheme::getCurrent();
    return nullptr;
}
