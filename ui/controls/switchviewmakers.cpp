/*
 * Turns parsed switch, radio group, slider and knob elements into views. Static initialisation
 * registers one maker for each of the four kinds, and the view builder calls it with a request
 * that carries the element, rectangle, value, title, scheme and controller. A maker tests which
 * bitmaps, names and scheme are present and falls through from the special controls to the plainer
 * ones. Switches need a second step: once the view exists, its event texts become handlers, which
 * may play on an animated bitmap that the untitled switch was built with.
 */
#include "ui/controls/switchviewmakers.h"

#include "ui/controls/requestbitmap.h"
#include "ui/controls/uanimatedknob.h"
#include "ui/controls/ubitmapknob.h"
#include "ui/controls/ubitmapslider.h"
#include "ui/controls/ublinkswitch.h"
#include "ui/controls/uiconswitch.h"
#include "ui/controls/uknob.h"
#include "ui/controls/uradiogroup.h"
#include "ui/controls/uradiogroupcontrol.h"
#include "ui/controls/uribbonslider.h"
#include "ui/controls/uslider.h"
#include "ui/controls/utextswitch.h"
#include "ui/controls/utransparentbutton.h"
#include "ui/description/uanimationexecutor.h"
#include "ui/description/uidescription.h"
#include "ui/description/uieventcollection.h"
#include "ui/description/uieventhandler.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uanimatedbitmap.h"
#include "ui/graphics/ufilmstrip.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/icontroller.h"
#include "ui/values/uanimation.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"

namespace
{
// The scheme metrics of a titled switch without a width or height.
constexpr std::int32_t kButtonHeight = 1;
constexpr std::int32_t kButtonWidth = 2;
// "align" of a radio group.
constexpr std::uint32_t kAlignVertical = 1;
constexpr std::uint32_t kAlignHorizontal = 2;
constexpr std::uint32_t kAlignBySubView = 3;

const char16_t* titleOrNull(const String& title)
{
    return title.isEmpty() ? nullptr : title.text16();
}

// Null stands for no controller, an empty name or no value of that name, and the callers treat
// these alike. The lookup takes 8-bit text, so a substituted copy of the name is converted and the
// element's own String stays as it was.
UValue* controllerValue(const UIViewRequest& request, const String& name)
{
    if (!request.controller || name.isEmpty())
        return nullptr;
    String text = request.substitute(name, false);
    text.toMultiByte(65001);
    return request.controller->findValue(text.text8());
}

// Decides whether an animation bitmap is worth making. One non-empty text is enough, even if it
// turns out to be a script that makes no use of the bitmap.
bool hasEventHandlers(const UISwitchElement& element)
{
    for (const String& text : element.events)
        if (!text.isEmpty())
            return true;
    return false;
}

// The bitmap the animations of the switch's handlers play: a new animated
// bitmap over the icon (or, without one, the strip) that the switch shows
// in its place, so that a running animation draws where the switch draws
// it. Null without event handlers or bitmaps. The caller gets the
// reference.
UAnimatedBitmap* makeAnimationBitmap(const UISwitchElement& element, UBitmap* strip, UBitmap* icon)
{
    UBitmap* shown = icon ? icon : strip;
    if (!shown || !hasEventHandlers(element))
        return nullptr;
    return new UAnimatedBitmap(shown);
}

// The blink value is tested first, then the strip, then the icon. animated is an output that is
// set on every path: null when there is nothing to animate, otherwise a bitmap whose reference the
// caller has to release.
USwitchBase* makeUntitledSwitch(const UIViewRequest& request, const UISwitchElement& element,
                                UAnimatedBitmap*& animated)
{
    UBitmap* strip = requestBitmap(request, element.bitmap);
    UBitmap* icon = requestBitmap(request, element.icon);
    animated = makeAnimationBitmap(element, strip, icon);
    // The conditional names a variable, so the assignment replaces the very pointer that was
    // wrapped: with both bitmaps given, icon becomes the animated bitmap and strip stays as it is.
    // This has to happen before the constructors below receive the pointers.
    if (animated)
        (icon ? icon : strip) = animated;
    if (UValue* blink = controllerValue(request, element.blink))
    {
        if (strip)
            return new UBlinkSwitch(request.rect, strip, request.value, blink);
        return new UTransparentButton(request.rect, request.value, icon, element.style, nullptr);
    }
    // The icon may be null here as well; the button is then built without a bitmap.
    if (!strip)
        return new UTransparentButton(request.rect, request.value, icon, element.style, nullptr);
    if (icon)
    {
        auto* iconSwitch = new UIconSwitch(request.rect, strip, icon, element.style, request.value);
        iconSwitch->setIconOffset(element.offset);
        return iconSwitch;
    }
    return new USwitch(request.rect, request.value, strip, element.style);
}

// An icon decides first, and the strip then plays no part. Otherwise the title is tried as the
// name of a controller value before it is taken as plain text. A UStringValue of that name
// supplies the text. A value of another type gives a text switch with the title itself, and also
// rules out the scheme's push button, which needs named to be null.
UView* makeTitledSwitch(const UIViewRequest& request, const UISwitchElement& element)
{
    // The default size is filled in first because the test for the scheme's push button compares
    // the final height.
    const Rect rect = request.withDefaultSize(kButtonWidth, kButtonHeight);
    UBitmap* strip = requestBitmap(request, element.bitmap);
    if (UBitmap* icon = requestBitmap(request, element.icon))
        return new UTransparentButton(rect, request.value, icon, element.style, request.title.text16());
    UTextSwitch* text = nullptr;
    UValue* named = controllerValue(request, request.title);
    if (named && named->isTypeOf("UStringValue", true))
        text = new UTextSwitch(rect, strip, element.style, request.value, static_cast<UStringValue*>(named));
    else if (!named && !strip && request.scheme &&
             rect.height() == request.scheme->getMetric(UScheme::kButtonHeight) &&
             (element.style == USwitchBase::kPush || element.style == USwitchBase::kButton))
        return request.scheme->createStandardControl(UScheme::kPushButton, rect, 0, request.value,
                                                     titleOrNull(request.title));
    else
        text = new UTextSwitch(rect, strip, request.title.text16(), element.style, request.value);
    // The icon and push button branches have returned by now, so text is not null.
    text->setTextOffset(element.offset);
    text->setTextAlign(element.just);
    // The element's font settings go onto a copy of the switch's current font, which is set back
    // only when applyFont reports true.
    UFont font(text->getFont());
    if (element.applyFont(font))
        text->setFont(font);
    return text;
}

// The handlers of the event texts: scripts, and, when the switch has an
// animation bitmap, the description's animations of that name played on it.
void installEventHandlers(const UIViewRequest& request, const UISwitchElement& element, UView* view,
                          UAnimatedBitmap* animated)
{
    UIDescription* description = request.wizard.getDescription();
    for (std::int32_t event = 0; event < UISwitchElement::kEventCount; ++event)
    {
        String text(element.events[event]);
        // The index of a text is also its event number, so an empty text is skipped without moving
        // the others: with nothing at 0, the text at 1 is still installed for event 1.
        if (text.isEmpty())
            continue;
        text.toMultiByte(65001);
        UIEventHandler* handler = UIScriptExecutor::fromEventText(description, text.text8(), view);
        // A text is tried as a script first. It is taken as an animation name only if that gave no
        // handler, it is not script text and there is a bitmap to play on. A script text that
        // yields no handler is therefore not looked up as an animation, and an animation name on a
        // titled switch installs nothing.
        if (!handler && animated && !UIScriptExecutor::isScriptText(text.text8()))
            if (UAnimation* animation = description->getAnimation(text.text8(), view, animated))
                handler = new UAnimationExecutor(animation, animated);
        if (handler)
            UIEventCollection::instance().setHandler(view, event, handler);
    }
}

// A standard control from the scheme is returned at once, as the scheme made it. Otherwise the
// title picks one of the two switch makers, and handlers and opacity follow, since both need the
// finished view.
UView* makeSwitch(const UIViewRequest& request)
{
    const auto& element = static_cast<const UISwitchElement&>(request.element);
    if ((element.style & USwitchBase::kScheme) && request.scheme)
        if (UView* standard = request.scheme->createStandardControl(
                UScheme::kSwitch, request.rect, element.style, request.value, titleOrNull(request.title)))
            return standard;
    // Only an untitled switch has a bitmap for animations.
    UAnimatedBitmap* animated = nullptr;
    UView* view = request.title.isEmpty() ? makeUntitledSwitch(request, element, animated)
                                          : makeTitledSwitch(request, element);
    if (view)
    {
        installEventHandlers(request, element, view, animated);
        // A number above 255 leaves the opacity alone, and one up to 255 fits the byte it is cast
        // to. The type test must precede the cast because a titled switch can turn out to be the
        // scheme's push button.
        if (element.opacity <= 0xFF && view->isTypeOf("USwitchBase", true))
            static_cast<USwitchBase*>(view)->setOpacity(static_cast<std::uint8_t>(element.opacity));
    }
    // Gives up the reference from makeAnimationBitmap. It comes last because installEventHandlers
    // still builds animations and executors with this bitmap.
    if (animated)
        animated->release();
    return view;
}

UView* makeRadioGroup(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIRadioGroupElement&>(request.element);
    // The type of the value chooses the control: a string list gets the radio buttons drawn for
    // its entries, while any other value, or none, gets a group that holds child views. The test
    // also makes the cast to UStringListValue valid.
    if (request.value && request.value->isTypeOf("UStringListValue", true))
    {
        String collection(element.bitmaps);
        collection.toMultiByte(65001);
        return new URadioGroupControl(
            request.rect,
            element.align == kAlignHorizontal ? URadioGroupControl::kHorizontal
                                              : URadioGroupControl::kVertical,
            static_cast<UStringListValue*>(request.value),
            collection.isEmpty() ? nullptr
                                 : request.wizard.getDescription()->getBitmapCollection(collection.text8()));
    }
    auto* group = new URadioGroup(request.rect, nullptr, request.value, element.style);
    // An align value other than the three constants keeps Stacking::None. The spacing is handed
    // over in every case.
    URadioGroup::Stacking stacking = URadioGroup::Stacking::None;
    if (element.align == kAlignVertical)
        stacking = URadioGroup::Stacking::Vertical;
    else if (element.align == kAlignHorizontal)
        stacking = URadioGroup::Stacking::Horizontal;
    else if (element.align == kAlignBySubView)
        stacking = URadioGroup::Stacking::BySubView;
    group->setStacking(stacking, element.spacing);
    return group;
}

// A film strip resource, or null (also for a plain bitmap).
UFilmStrip* filmStripNamed(const UIViewRequest& request, const String& text)
{
    UBitmap* bitmap = requestBitmap(request, text);
    // A bitmap of another class counts as absent, which sends makeSlider and makeKnob on to their
    // next choice instead of casting it wrongly.
    return bitmap && bitmap->isTypeOf("UFilmStrip", true) ? static_cast<UFilmStrip*>(bitmap) : nullptr;
}

// An empty rectangle takes the size of one frame of the strip.
Rect frameSized(const Rect& rect, UFilmStrip& strip)
{
    if (!rect.isEmpty())
        return rect;
    // The position is kept and only the size comes from the strip: an empty rectangle at 20, 30
    // with a frame 40 wide and 50 high becomes 20, 30, 60, 80.
    const Rect frame = strip.getFrameRect(0);
    return Rect(rect.left, rect.top, rect.left + frame.width(), rect.top + frame.height());
}

// The result can be null: without a film strip, a handle name or a background name the slider is
// left to the scheme, and there may be no scheme or none that makes one. The title is therefore
// set only after a check.
UView* makeSlider(const UIViewRequest& request)
{
    const auto& element = static_cast<const UISliderElement&>(request.element);
    UView* slider = nullptr;
    if (UFilmStrip* ribbon = filmStripNamed(request, element.bitmap))
        slider = new URibbonSlider(frameSized(request.rect, *ribbon), element.style, request.value, ribbon,
                                   element.rotaryMultiplier, requestBitmap(request, element.handle));
    else if (!element.handle.isEmpty() || !element.background.isEmpty())
    {
        // The branch was entered on the names, and one of them is enough, so either bitmap passed
        // here may be null.
        auto* skinned = new UBitmapSlider(request.rect, element.style, request.value,
                                          requestBitmap(request, element.handle),
                                          requestBitmap(request, element.background), element.offset);
        // A colour equal to a default DescriptionColor counts as not given, and the slider then
        // keeps its own.
        if (element.stripColor != DescriptionColor())
            skinned->setColor(
                RgbColor(element.stripColor.red, element.stripColor.green, element.stripColor.blue));
        slider = skinned;
    }
    else if (request.scheme)
        slider = request.scheme->createStandardControl(UScheme::kSlider, request.rect, element.style,
                                                       request.value, nullptr);
    if (slider)
        slider->setTitle(titleOrNull(request.title));
    return slider;
}

// Unlike makeSlider this does not end in null, because a plain UKnob is the last resort; the title
// can be set without a check.
UView* makeKnob(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIKnobElement&>(request.element);
    // This tests whether a mode is present, not its value, so a mode of 0 is applied too. An
    // element without one leaves the shared mode as it was last set.
    if (element.knobMode)
        UKnob::setKnobMode(static_cast<std::int16_t>(*element.knobMode));
    UView* knob = nullptr;
    UBitmap* background = requestBitmap(request, element.background);
    if (UFilmStrip* strip = filmStripNamed(request, element.bitmap))
        knob = new UAnimatedKnob(frameSized(request.rect, *strip), element.style, request.value, strip);
    else if (background)
        knob = new UBitmapKnob(request.rect, element.style, request.value,
                               requestBitmap(request, element.handle), background, element.offset);
    else if (request.scheme)
        knob = request.scheme->createStandardControl(UScheme::kKnob, request.rect, element.style,
                                                     request.value, nullptr);
    if (!knob)
        knob = new UKnob(request.rect, element.style, request.value);
    knob->setTitle(titleOrNull(request.title));
    return knob;
}

[[maybe_unused]] const bool registered = []
{
    registerSwitchViewMakers();
    return true;
}();
} // namespace

void registerSwitchViewMakers()
{
    // Each maker casts the request's element to its own element class without a check, so the kind
    // and the maker must stay paired as they are here.
    registerViewMaker(UISwitchElement::kType, makeSwitch);
    registerViewMaker(UIRadioGroupElement::kType, makeRadioGroup);
    registerViewMaker(UISliderElement::kType, makeSlider);
    registerViewMaker(UIKnobElement::kType, makeKnob);
}
