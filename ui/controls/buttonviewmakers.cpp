/*
 * Creates the views for button-like elements. Most makers settle the rectangle and ask the
 * request's scheme for a standard control; the crossed check box and the skinned scroll bar are
 * built here directly, and a control class goes to the description layer's maker. Flags and the
 * default mark are set afterwards on the finished view, once its type has been checked. The makers
 * reach the view builder through the registration at the end, which a static initialiser runs.
 */
#include "ui/controls/buttonviewmakers.h"

#include "ui/controls/ubitmapscrollbar.h"
#include "ui/controls/ucheckboxbase.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/ucustomcheckbox.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/description/uiwizard.h"
#include "ui/description/valueviewmakers.h"
#include "ui/graphics/uscheme.h"

namespace
{
// The scheme metrics that give a missing width or height.
constexpr std::int32_t kButtonHeight = 1;
// Like its neighbours, this is the number of a metric for withDefaultSize, not a size in pixels.
constexpr std::int32_t kButtonWidth = 2;
constexpr std::int32_t kScrollBarWidth = 6;
constexpr std::int32_t kRadioButtonHeight = 8;
constexpr std::int32_t kCheckBoxHeight = 9;
// A bitmap scroll bar's thumb keeps at least this much between its caps.
constexpr std::int32_t kBarMinThumbMiddle = 2;

// The check box element's style bits.
constexpr std::uint32_t kCrossStyle = 0x1;
constexpr std::uint32_t kRadioStyle = 0x2;
constexpr std::uint32_t kPushStyle = 0x8;

const char16_t* titleOrNull(const String& title)
{
    return title.isEmpty() ? nullptr : title.text16();
}

// The skin's bitmap collection a text names; null without one.
UBitmapCollection* collectionNamed(const UIViewRequest& request, const String& text)
{
    if (text.isEmpty())
        return nullptr;
    // Works on a copy because toMultiByte converts the string in place and the element's text is
    // const. Code page 65001 is UTF-8.
    String name(text);
    name.toMultiByte(65001);
    return request.wizard.getDescription()->getBitmapCollection(name.text8());
}

// Gives null when the request has no scheme, so callers must test the result before they touch it.
UView* standardControl(const UIViewRequest& request, std::int32_t type, const Rect& rect, std::uint32_t style)
{
    return request.scheme ? request.scheme->createStandardControl(type, rect, style, request.value,
                                                                  titleOrNull(request.title))
                          : nullptr;
}

UView* makeButton(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIButtonElement&>(request.element);
    UView* view = standardControl(request, UScheme::kPushButton,
                                  request.withDefaultSize(kButtonWidth, kButtonHeight), 0);
    // The scheme's result is known only as a UView, so the type test has to come before the cast.
    if (view && element.isDefault && view->isTypeOf("UControl", true))
        static_cast<UControl*>(view)->setStdDefControl(true);
    return view;
}

// A registered control class's view (the description layer's own rule);
// a control whose "style" says "default" becomes the default button.
UView* makeControlClass(const UIViewRequest& request)
{
    // The class maker is looked up at each request, not at registration, so this file does not
    // depend on which static initialiser ran first.
    UIViewMaker classMaker = valueViewMaker(UIControlElement::kType);
    UView* view = classMaker ? classMaker(request) : nullptr;
    if (view && view->isTypeOf("UControl", true) &&
        static_cast<const UIControlElement&>(request.element).hasDefaultStyle())
        static_cast<UControl*>(view)->setStdDefControl(true);
    return view;
}

UView* makeCheckBox(const UIViewRequest& request)
{
    const auto& element = static_cast<const UICheckBoxElement&>(request.element);
    // The height metric stands in for both sides, so a box with neither width nor height given
    // gets the same metric twice.
    const Rect rect = request.withDefaultSize(kCheckBoxHeight, kCheckBoxHeight);
    // Only the plain box needs the scheme to make it; the crossed one is made even when
    // standardControl would give null.
    UView* view = (element.style & kCrossStyle)
                      ? new UCrossCheckBox(rect, request.value, titleOrNull(request.title))
                      : standardControl(request, UScheme::kCheckBox, rect, 0);
    if (view && view->isTypeOf("UCheckBoxBase", true))
    {
        auto* box = static_cast<UCheckBoxBase*>(view);
        // The two bits are tested independently: style 0xA (0x2 + 0x8) sets both flags, 0x2 only
        // kRadio, and 0x1 neither.
        if (element.style & kRadioStyle)
            box->addCheckFlags(UCheckBoxBase::kRadio);
        if (element.style & kPushStyle)
            box->addCheckFlags(UCheckBoxBase::kPush);
    }
    return view;
}

// Serves two element types, which works because it reads only the request and never casts the
// element.
UView* makeRadioButton(const UIViewRequest& request)
{
    return standardControl(request, UScheme::kRadioButton,
                           request.withDefaultSize(kRadioButtonHeight, kRadioButtonHeight), 0);
}

UView* makeScrollBar(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIScrollBarElement&>(request.element);
    const Rect rect = request.withDefaultSize(kScrollBarWidth, kScrollBarWidth);
    UView* view = nullptr;
    if (UBitmapCollection* bitmaps = collectionNamed(request, element.bitmaps))
        view = new UBitmapScrollBar(rect, bitmaps, element.style, request.value, 1, kBarMinThumbMiddle,
                                    kBitmapNormal);
    else
        view = standardControl(request, UScheme::kScrollBar, rect, element.style);
    // The bitmap bar's constructor takes no title, so it is set here for both kinds of bar. The
    // view can be null when the scheme made none.
    if (view)
        view->setTitle(titleOrNull(request.title));
    return view;
}

[[maybe_unused]] const bool registered = []
{
    registerButtonViewMakers();
    return true;
}();
} // namespace

void registerButtonViewMakers()
{
    // Each maker casts its element without a check, so a type must be paired with a maker that
    // expects that element class; a wrong pair would still compile.
    registerViewMaker(UIButtonElement::kType, makeButton);
    registerViewMaker(UIControlElement::kType, makeControlClass);
    registerViewMaker(UICheckBoxElement::kType, makeCheckBox);
    registerViewMaker(UIRadioButtonElement::kType, makeRadioButton);
    registerViewMaker(UIBitmapRadioButtonElement::kType, makeRadioButton);
    registerViewMaker(UIScrollBarElement::kType, makeScrollBar);
}
