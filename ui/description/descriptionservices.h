#pragma once

// DescriptionServices: what the description code asks of the graphics
// layer (colours and schemes). The services that answer from that layer
// (GraphicsDescriptionServices) are installed at start-up; until then the
// plain ones answer: colours in the "#RRGGBB" form only, no scheme colours,
// metrics, schemes or scheme loading. Main thread only, like every
// description.

#include "ui/description/descriptioncolor.h"

#include <cstdint>

class String;
class UIElement;
class UScheme;

class DescriptionServices
{
public:
    virtual ~DescriptionServices() = default;

    // A colour text as an attribute holds it: a colour's own text form, then
    // a scheme colour name. False when none applies.
    [[nodiscard]] virtual bool parseColor(const char* text, DescriptionColor& out);
    // The text form of a colour that parseColor reads back.
    virtual void formatColor(const DescriptionColor& color, String& out);
    // The named metric of the default scheme; false when there is none.
    [[nodiscard]] virtual bool schemeMetric(const char* name, std::int32_t& out);
    // The default scheme takes the entries of a description's scheme section.
    virtual void loadScheme(const UIElement& schemeSection);
    // The global scheme a template may name without registering it: "main"
    // the default scheme, "dialog" the current one. Null for other names
    // and while no graphics layer is installed.
    [[nodiscard]] virtual UScheme* standardScheme(const char* name);

    // The installed services (the plain ones when none are installed).
    static DescriptionServices& instance();
    // Null goes back to the plain services; the caller keeps ownership.
    static void install(DescriptionServices* services);
};
