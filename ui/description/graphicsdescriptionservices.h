#pragma once

// GraphicsDescriptionServices: what descriptions ask of the graphics layer,
// answered by it: colour texts in the colour class's forms, then by the
// default scheme's colour names; the default scheme's metrics by name; the
// scheme section taken by the default scheme; the standard schemes by name.
// Without application schemes the scheme questions answer as the plain
// services do. The start-up procedure "UIDescriptionGraphics" (order 0)
// installs it.
//
// Threads: main thread only.

#include "ui/description/descriptionservices.h"

class GraphicsDescriptionServices : public DescriptionServices
{
public:
    [[nodiscard]] bool parseColor(const char* text, DescriptionColor& out) override;
    void formatColor(const DescriptionColor& color, String& out) override;
    [[nodiscard]] bool schemeMetric(const char* name, std::int32_t& out) override;
    void loadScheme(const UIElement& schemeSection) override;
    [[nodiscard]] UScheme* standardScheme(const char* name) override;

    // The one instance, installed by the start-up procedure.
    static GraphicsDescriptionServices& instance();
    static bool installInstance();
};
