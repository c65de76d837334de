/*
 * Makes the decorating views of a panel from their template elements. Each maker casts the
 * request's element to its own kind, resolves the bitmaps, values or settings the element names,
 * and answers a new view, or null when something it cannot do without is missing. Registration
 * ties each maker to the element type it casts to, and a static initialiser runs it at start-up.
 */
#include "ui/controls/panelviewmakers.h"

#include "ui/controls/requestbitmap.h"
#include "ui/controls/ubitmapdisplay.h"
#include "ui/controls/ubitmapscale.h"
#include "ui/controls/ucustomview.h"
#include "ui/controls/uhoverpad.h"
#include "ui/controls/uscrolldisplay.h"
#include "ui/description/ucustomviewsettings.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/icontroller.h"

namespace
{
UView* makeHoverPad(const UIViewRequest& request)
{
    // The cast rests on the registration below, which pairs this maker with
    // UIHoverPadElement::kType; the other makers rely on the same pairing.
    const auto& element = static_cast<const UIHoverPadElement&>(request.element);
    return new UHoverPad(request.rect, request.value, element.style);
}

// Only with its strip.
UView* makeBitmapDisplay(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIBitmapDisplayElement&>(request.element);
    UBitmap* strip = requestBitmap(request, element.bitmap);
    if (!strip)
        return nullptr;
    return new UBitmapDisplay(request.rect, request.value, strip, static_cast<std::uint32_t>(element.style));
}

// Only with both pictures; "maximum" names the peak value.
UView* makeBitmapScale(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIBitmapScaleElement&>(request.element);
    UBitmap* lit = requestBitmap(request, element.bitmap);
    UBitmap* background = requestBitmap(request, element.background);
    // Both bitmaps are borrowed from the description, so leaving here with only one of them found
    // needs no release.
    if (!lit || !background)
        return nullptr;
    // The peak is optional: without a controller or a name the scale is still made, with a null
    // peak.
    UValue* peak = request.controller && !element.maximum.isEmpty()
                       ? request.controller->findValue(String(element.maximum).text8())
                       : nullptr;
    auto* scale = new UBitmapScale(request.rect, request.value, static_cast<std::uint32_t>(element.style),
                                   lit, background, element.offset, peak);
    scale->setSegmentSize(element.segmentSize);
    return scale;
}

// A ticker in the list background; "bitmapfont" (when the description has
// it) draws the text in a bitmap font, "modeval" names the mode value.
UView* makeScrollDisplay(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIScrollDisplayElement&>(request.element);
    // Stays null when no bitmap font is named or the description lacks it, and the ticker is then
    // made without a definition.
    UScrollDisplayDef* definition = nullptr;
    if (!element.bitmapFont.isEmpty())
    {
        // Variables are substituted before the conversion, so the lookup sees the final name in
        // UTF-8 (code page 65001).
        String fontName = request.substitute(element.bitmapFont, false);
        fontName.toMultiByte(65001);
        if (UBitmapFont* font = request.wizard.getDescription()->getBitmapFont(fontName.text8()))
            definition = new UBitmapScrollDisplayDef(font);
    }
    UValue* mode = request.controller && !element.modeVal.isEmpty()
                       ? request.controller->findValue(String(element.modeVal).text8())
                       : nullptr;
    auto* ticker = new UScrollDisplay(request.rect, request.value, 0, definition, mode,
                                      request.title.isEmpty() ? nullptr : request.title.text16());
    // Without a scheme the ticker keeps the brush it was constructed with.
    if (request.scheme)
        ticker->setBrush(request.scheme->getBrush(UScheme::schemeColorIndex("listback")));
    UFont font;
    // The local font is used only when applyFont reports success; otherwise the ticker keeps its
    // own.
    if (element.applyFont(font))
        ticker->setFont(font);
    ticker->setStep(element.step);
    ticker->setGap(element.distance);
    // A rate of 0 or less would run the timer flat out: the default stays.
    if (element.rate > 0)
        ticker->setInterval(element.rate);
    // Follows the font, step and gap, so that the copies are laid out with the final settings and
    // not the defaults.
    ticker->layoutCopies();
    return ticker;
}

// The "customsettings" resource of the element's name.
UView* makeCustomView(const UIViewRequest& request)
{
    const char* name = request.element.getName8();
    // An empty name skips the lookup and ends in null, just as an unknown name does.
    UCustomViewSettings* settings =
        *name ? request.wizard.getDescription()->getCustomSettings(name) : nullptr;
    if (!settings)
        return nullptr;
    auto* view = new UCustomView(request.rect, settings, request.wizard, request.controller);
    // Gives up the reference got from getCustomSettings; it must wait until the view has been
    // constructed from the settings.
    settings->release();
    return view;
}

[[maybe_unused]] const bool registered = []
{
    registerPanelViewMakers();
    return true;
}();
} // namespace

void registerPanelViewMakers()
{
    registerViewMaker(UIHoverPadElement::kType, makeHoverPad);
    registerViewMaker(UIBitmapDisplayElement::kType, makeBitmapDisplay);
    registerViewMaker(UIBitmapScaleElement::kType, makeBitmapScale);
    registerViewMaker(UIScrollDisplayElement::kType, makeScrollDisplay);
    registerViewMaker(UICustomViewElement::kType, makeCustomView);
}
