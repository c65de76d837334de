/*
 * Creates the views for text, edit, option, label, path and rational value elements. A maker casts
 * the request's element to the class it expects, constructs the view with the request's value, and
 * then applies what the constructor does not take. The text displays, the option toggle and the
 * text edit share that last step in finishDisplay, which calls applyTextLook and then adds the
 * units. The rational box uses applyTextLook alone, and the remaining makers finish their views
 * themselves. A static initialiser at the end runs the registration.
 */
#include "ui/controls/controlviewmakers.h"

#include "files/translatedtext.h"
#include "ui/controls/ubitmaptextdisplay.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/uoptionmenu.h"
#include "ui/controls/uoptiontoggle.h"
#include "ui/controls/upathselectorview.h"
#include "ui/controls/urationalvaluebox.h"
#include "ui/controls/utextdisplay.h"
#include "ui/controls/utextedit.h"
#include "ui/controls/utextview.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ubrush.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvalue.h"

namespace
{
// The scheme metrics that give a missing width or height.
constexpr std::int32_t kButtonHeight = 1;
// As with the other three, this is a metric's number for withDefaultSize, not a size in pixels.
constexpr std::int32_t kButtonWidth = 2;
constexpr std::int32_t kDataFieldHeight = 3;
constexpr std::int32_t kDataFieldWidth = 4;

const char16_t* titleOrNull(const String& title)
{
    return title.isEmpty() ? nullptr : title.text16();
}

// What the text kinds take from their element once the display is made:
// the font of an enclosing "font" element, the justification and the
// background colour.
void applyTextLook(const UIViewRequest& request, UTextDisplay* display)
{
    // The cast is unchecked, so the element of every maker that comes through here must derive
    // from UITextElement. That includes the bitmap text and rational box elements.
    const auto& element = static_cast<const UITextElement&>(request.element);
    UFont font;
    // Without a font from applyFont the display keeps the one it was constructed with.
    if (element.applyFont(font))
        display->setFont(font);
    // Set in every case, unlike the font and the brush; only the low 8 bits of the justification
    // survive the cast.
    display->setTextAlign(static_cast<std::uint8_t>(element.just));
    DescriptionColor color;
    // A colour that does not resolve leaves the display's brush as it was.
    if (request.resolveColor(element.bgColor, color))
        display->setBrush(UBrush(RgbColor(color.red, color.green, color.blue)));
}

// The text displays take the look and the units as a suffix.
UView* finishDisplay(const UIViewRequest& request, UTextDisplay* display)
{
    const auto& element = static_cast<const UITextElement&>(request.element);
    applyTextLook(request, display);
    // Empty units leave the suffix alone instead of setting an empty one.
    if (!element.units.isEmpty())
    {
        const String units = request.substitute(element.units, true);
        display->setSuffix(units.text16());
    }
    return display;
}

// finishDisplay uses the new display without a null check, which holds because new either gives an
// object or throws.
UView* makeTextDisplay(const UIViewRequest& request)
{
    const auto& element = static_cast<const UITextElement&>(request.element);
    const String title = request.substitute(request.title, true);
    return finishDisplay(request, new UTextDisplay(request.withDefaultSize(kDataFieldWidth, kDataFieldHeight),
                                                   element.style, request.value, titleOrNull(title),
                                                   element.displayWidth));
}

// With the bitmap font "bitmapfont" names, a display in that font; else a
// plain text display.
UView* makeBitmapText(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIBitmapTextElement&>(request.element);
    String fontName = request.substitute(element.bitmapFont, false);
    // The lookup takes 8-bit text, so the local copy is converted in place to UTF-8 (code page
    // 65001) before text8 is read.
    fontName.toMultiByte(65001);
    UBitmapFont* font =
        fontName.isEmpty() ? nullptr : request.wizard.getDescription()->getBitmapFont(fontName.text8());
    // Reached both for an empty name and for one without a font in the description. The plain
    // maker can take the same request because it reads only the UITextElement part of the element.
    if (!font)
        return makeTextDisplay(request);
    const String title = request.substitute(request.title, true);
    const Rect rect = request.withDefaultSize(kDataFieldWidth, kDataFieldHeight);
    // Any one bit of kRotateMask is enough to choose the rotate class. The whole style is passed
    // to either class, mask bits included.
    if (element.style & UBitmapRotateTextDisplay::kRotateMask)
        return finishDisplay(request, new UBitmapRotateTextDisplay(rect, element.style, request.value, font,
                                                                   titleOrNull(title), element.displayWidth));
    return finishDisplay(request, new UBitmapTextDisplay(rect, element.style, request.value, font,
                                                         titleOrNull(title), element.displayWidth));
}

// An option cycled by clicking its text.
UView* makeOptionToggle(const UIViewRequest& request)
{
    const auto& element = static_cast<const UITextElement&>(request.element);
    const String title = request.substitute(request.title, true);
    return finishDisplay(
        request, new UOptionToggle(request.withDefaultSize(kDataFieldWidth, kDataFieldHeight), element.style,
                                   request.value, titleOrNull(title), element.displayWidth));
}

UView* makeOptionMenu(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIOptMenuElement&>(request.element);
    auto* menu = new UOptionMenu(request.withDefaultSize(kDataFieldWidth, kDataFieldHeight), element.style,
                                 request.value, titleOrNull(request.title));
    // With an empty popupSize the menu keeps the popup rectangle from its construction.
    if (!element.popupSize.isEmpty())
        menu->setPopupRect(element.popupSize);
    return menu;
}

// UTextEdit passes through finishDisplay as a UTextDisplay, so the element's units become a suffix
// in an edit field too.
UView* makeTextEdit(const UIViewRequest& request)
{
    const auto& element = static_cast<const UITextElement&>(request.element);
    const String title = request.substitute(request.title, true);
    return finishDisplay(request, new UTextEdit(request.withDefaultSize(kDataFieldWidth, kDataFieldHeight),
                                                element.style, request.value, titleOrNull(title),
                                                element.displayWidth));
}

UView* makeTextView(const UIViewRequest& request)
{
    const auto& element = static_cast<const UITextViewElement&>(request.element);
    // The rectangle is used as it stands: a width or height of 0 is not replaced by a scheme
    // metric here.
    auto* view = new UTextView(request.rect, titleOrNull(request.title), element.style, request.value,
                               element.maxWidth);
    UFont font;
    if (element.applyFont(font))
        view->setFont(font);
    return view;
}

UView* makeRationalBox(const UIViewRequest& request)
{
    const auto& element = static_cast<const UITextElement&>(request.element);
    // Missing sizes come from the button metrics, not from the data field metrics that the text
    // displays use.
    auto* box = new URationalValueBox(request.withDefaultSize(kButtonWidth, kButtonHeight), element.style,
                                      titleOrNull(request.title), request.value);
    // Calls applyTextLook and not finishDisplay, so no suffix is set from the element's units.
    applyTextLook(request, box);
    return box;
}

// A label shows its title, or the text of the value bound to it.
UView* makeLabel(const UIViewRequest& request)
{
    const auto& element = static_cast<const UILabelElement&>(request.element);
    // The title is the starting text, and toString may then replace it. The value is read once, at
    // this point: the label receives the text and not the value, so this maker sets up no link
    // that would carry later changes.
    String text = request.substitute(request.title, true);
    if (request.value)
        request.value->toString(text);
    // An empty text is passed as an empty string, not as null as titleOrNull would do.
    auto* label = new ULabel(request.withDefaultSize(kDataFieldWidth, kDataFieldHeight), text.text16(),
                             element.just, element.style);
    UFont font;
    if (element.applyFont(font))
        label->setFont(font);
    return label;
}

// A path selector edits a text; any other value leaves it with one of its own.
UView* makePathSelector(const UIViewRequest& request)
{
    // Constructed by the first call, not during static initialisation when the maker is
    // registered, and shared by all later path selectors.
    static TranslatedText browse("Browse...");
    const auto& element = static_cast<const UIPathSelectorElement&>(request.element);
    // The null test must come before isTypeOf, and isTypeOf before the cast, since the bound value
    // can be of any class.
    auto* text = request.value && request.value->isTypeOf("UStringValue", true)
                     ? static_cast<UStringValue*>(request.value)
                     : nullptr;
    return new UPathSelectorView(request.rect, static_cast<std::int32_t>(element.style), nullptr,
                                 titleOrNull(request.title), browse.text(), text);
}

// The variable exists only for its initialiser's side effect. The function it calls is defined
// further down and known here from the header.
[[maybe_unused]] const bool registered = []
{
    registerControlViewMakers();
    return true;
}();
} // namespace

void registerControlViewMakers()
{
    // The makers' unchecked casts rely on these pairs. A new type may share a maker only if its
    // element class derives from the one the maker casts to, as the rational box's must from
    // UITextElement.
    registerViewMaker(UITextElement::kType, makeTextDisplay);
    registerViewMaker(UIBitmapTextElement::kType, makeBitmapText);
    registerViewMaker(UIOptToggleElement::kType, makeOptionToggle);
    registerViewMaker(UIOptMenuElement::kType, makeOptionMenu);
    registerViewMaker(UIEditElement::kType, makeTextEdit);
    registerViewMaker(UITextViewElement::kType, makeTextView);
    registerViewMaker(UILabelElement::kType, makeLabel);
    registerViewMaker(UIPathSelectorElement::kType, makePathSelector);
    registerViewMaker(UIRationalBoxElement::kType, makeRationalBox);
}
