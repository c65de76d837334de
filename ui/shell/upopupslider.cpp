/*
 * Opens a small window with one slider, lets a whole drag run inside a single call and closes the
 * window again. The static open cancels an earlier popup, places the new one, moves the pointer
 * onto the handle and hands the slider a press, whose handling lasts as long as the drag. Escape
 * is noticed in notifyHook on the desktop's tick and travels through cancelValue to updateFrom,
 * which restores startValue and closes the window. openSlider names the popup of the current run.
 */
#include "ui/shell/upopupslider.h"

#include "base/fmessage.h"
#include "ui/controls/uslider.h"
#include "ui/description/uidescription.h"
#include "ui/description/uielement.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/values/fcontroller.h"
#include "ui/values/popupsliderservice.h"
#include "ui/values/uframe.h"
#include "ui/values/uintvalue.h"
#include "ui/values/uvalue.h"

#include "platform/win32.h"

#include <cstring>

namespace
{
// The slider's inset in the window.
constexpr std::int32_t kInset = 3;
// The value's unit code of values that run the other way.
constexpr std::int32_t kReversedUnit = 4;

// Not counted: open sets it while holding a reference of its own, and a later open cancels the
// earlier popup through it.
UPopupSlider* openSlider = nullptr;

// Initialising this constant is what runs the lambda; the bool itself is not read.
[[maybe_unused]] const bool installed = []
{
    setPopupSliderOpener(&UPopupSlider::open);
    return true;
}();
} // namespace

// startValue is read before any view can edit the value, so it is the figure a cancel returns to.
// The value must not be null; open checks that before it constructs a popup.
UPopupSlider::UPopupSlider(UValue* value, std::int32_t direction)
    : UPopupWindow((direction & kVertical) ? Rect(0, 0, kThickness, kLength)
                                           : Rect(0, 0, kLength, kThickness),
                   0, nullptr),
      value(value), direction(direction), cancelValue(new UIntValue(0, 1)), startValue(value->getFloatValue())
{
    value->addRef();
    cancelValue->setTarget(this, kCancelTag, false);
    setSizeLimits(Rect(kThickness, kThickness, 0, 0));
    // A template brings its own slider and size, so the standard frame and slider are added only
    // without one.
    if (buildFromTemplate())
        return;
    std::uint32_t style = static_cast<std::uint32_t>(direction);
    if (!(direction & kVertical))
        style |= USlider::kNoReverse;
    const Rect inside = (direction & kVertical) ? Rect(kInset, kInset, kThickness - kInset, kLength - kInset)
                                                : Rect(kInset, kInset, kLength - kInset, kThickness - kInset);
    // The frame lies behind the slider, so that its face does not cover it.
    addView(new UFrame(Rect(0, 0, getFrame().width(), getFrame().height()), UFrame::kDialogFrame, nullptr));
    UScheme* scheme = getScheme();
    if (scheme)
        slider = scheme->createStandardControl(UScheme::kSlider, inside, style, value, nullptr);
    if (slider)
        addView(slider);
}

UPopupSlider::~UPopupSlider()
{
    // Detached before the release, so that a cancel value still held elsewhere cannot report to a
    // destroyed popup.
    cancelValue->setTarget(nullptr, kCancelTag, false);
    cancelValue->release();
    value->release();
}

void UPopupSlider::updateFrom(CmObject* changed, std::int32_t message)
{
    // The cancel value is told apart by its tag alone. Other changes, and those after the first
    // cancel, go to the base class.
    auto* edited = changed && changed->isTypeOf("UValue", true) ? static_cast<UValue*>(changed) : nullptr;
    if (!edited || edited->getTag() != kCancelTag || cancelled)
    {
        UPopupWindow::updateFrom(changed, message);
        return;
    }
    // Set before the value is edited, so that notifications caused by that edit cannot start a
    // second cancel.
    cancelled = true;
    // Inside the slider's edit bracket, so the gesture stays one edit.
    value->setFloatValue(startValue, true);
    this->changed(kCancelled);
    cancel();
}

void UPopupSlider::notifyHook(std::uint32_t ticks)
{
    // The base class may close the window here when its time is up, hence the test for attachment
    // afterwards.
    UPopupWindow::notifyHook(ticks);
    if (cancelled || !isAttached())
        return;
    UController* controller = UController::get();
    // The edit reaches updateFrom through the cancel value's target; the restoring and closing
    // happen there.
    if (controller && controller->isEscapePressed())
        cancelValue->setIntValue(1, true);
}

namespace
{
// What the popup's template is built with: the popup's value as
// "popupSlider", and the view of that name as the popup's slider.
class PopupSliderController : public FController
{
public:
    // Both pointers are borrowed; no reference is taken on the value or the window.
    PopupSliderController(UValue* value, UView* window) : value(value), window(window) {}
    UValue* findValue(const char* name) override
    {
        return name && std::strcmp(name, kSliderName) == 0 ? value : nullptr;
    }
    UView* viewCreated(UView* view, UIElement* element) override
    {
        // If several views of the template bear the name, the last one created is kept.
        if (view && element && std::strcmp(element->getName8(), kSliderName) == 0)
            slider = view;
        return view;
    }
    std::int32_t handleMessage(FMessage* message) override { return window->receiveMessage(message); }

    static constexpr const char* kSliderName = "popupSlider";
    UValue* value;
    UView* window;
    UView* slider = nullptr;
};
} // namespace

bool UPopupSlider::buildFromTemplate()
{
    UIWizard* wizard = UIWizard::current() ? UIWizard::current() : UIWizard::existingInstance();
    const char* name = (direction & kVertical) ? kVerticalTemplate : kHorizontalTemplate;
    UIDescription* description = wizard ? wizard->findDescription() : nullptr;
    if (!description || !description->findTemplate(name))
        return false;
    auto* controller = new PopupSliderController(value, this);
    UView* content = nullptr;
    {
        UIViewBuilder builder(*wizard);
        content = builder.buildTemplate(name, controller);
    }
    // Read out before the controller's reference is given up. The pointer is borrowed, so the test
    // below makes sure that the view belongs to the content that is kept.
    UView* named = controller->slider;
    controller->release();
    // Without a view named "popupSlider" the standard slider is taken.
    if (!content || !named || !named->isDescendantOf(content))
    {
        if (content)
            content->release();
        return false;
    }
    const Rect& size = content->getFrame();
    // The window takes the template's size but keeps its top-left; open positions it afterwards
    // from the new size.
    setFrame(Rect(frame.left, frame.top, frame.left + size.width(), frame.top + size.height()), false);
    content->setFrame(Rect(0, 0, size.width(), size.height()), false);
    addView(content);
    slider = named;
    return true;
}

Point UPopupSlider::placeOnScreen(const Point& screenPoint, const Point& size, std::int32_t direction,
                                  const Rect& screen)
{
    // Only the coordinate along the slider is centred and limited; the other one stays as the
    // caller gave it.
    Point at = screenPoint;
    auto keep = [](std::int32_t start, std::int32_t length, std::int32_t low, std::int32_t high)
    {
        // With a length of 150 and a high edge of 1080, a point at 1060 gives a start of 985,
        // which moves back to 930.
        if (start + length > high)
            start = high - length;
        return start < low ? 0 : start;
    };
    if (direction & kVertical)
        at.y = keep(screenPoint.y - size.y / 2, size.y, screen.top, screen.bottom);
    else
        at.x = keep(screenPoint.x - size.x / 2, size.x, screen.left, screen.right);
    return at;
}

Point UPopupSlider::handlePoint()
{
    auto* standard = dynamic_cast<USlider*>(slider);
    if (!standard)
        return Point();
    float f = value->getNormalized();
    // A reversed value has its handle at the mirrored fraction, so 0.25 becomes 0.75. The standard
    // horizontal slider is made with kNoReverse and is not mirrored.
    if ((value->getUnit() & kReversedUnit) && !(standard->getStyleFlags() & USlider::kNoReverse))
        f = 1.0f - f;
    const bool vertical = (direction & kVertical) != 0;
    const std::int32_t size = standard->getHandleSize();
    // The handle moves over the slider's length less its own size: a height of 144 and a handle of
    // 14 leave 130, and f = 0.5 gives n = 65.
    const std::int32_t travel = (vertical ? slider->getHeight() : slider->getWidth()) - size;
    const auto n = static_cast<std::int32_t>(static_cast<float>(travel) * f);
    Point p;
    // Vertical handles rise from the bottom while y grows downwards; the same numbers give y = 144
    // - 65 - 7 - 1 = 71.
    if (vertical)
        p = Point(slider->getWidth() / 2, slider->getHeight() - n - size / 2 - 1);
    else
        p = Point(n + size / 2 - 1, slider->getHeight() / 2);
    slider->localToScreen(p);
    return p;
}

void UPopupSlider::open(UView* owner, const Point& screenPoint, UValue* value, std::int32_t direction)
{
    if (!value)
        return;
    // The drag edits values and may have side effects on the owner, which is still needed for the
    // focus test at the end.
    if (owner)
        owner->addRef();
    if (openSlider)
        openSlider->cancel();
    // The open window holds itself until it closes; the run holds it too.
    auto* popup = new UPopupSlider(value, direction);
    // A cancel during the drag closes the window and ends its hold on itself; this reference keeps
    // popup valid for the calls after the drag.
    popup->addRef();
    openSlider = popup;
    UDesktop* desktop = UDesktop::get();
    const Rect& frame = popup->getFrame();
    const Rect screen = desktop ? desktop->getScreenRect() : Rect(0, 0, 1 << 16, 1 << 16);
    popup->setPosition(placeOnScreen(screenPoint, Point(frame.width(), frame.height()), direction, screen));
    popup->show();
    // Taken after setPosition, because the conversion to screen coordinates depends on where the
    // window lies.
    const Point onHandle = popup->handlePoint();
    SetCursorPos(onHandle.x, onHandle.y);
    if (UController* controller = UController::get())
        controller->timerTick();
    // Lets notifyHook run during the drag; without the tick Escape would go unnoticed.
    popup->listenToDesktop(true);
    if (UView* slider = popup->getSlider())
    {
        UWindow* previousCapture = desktop ? desktop->getCaptureWindow() : nullptr;
        if (desktop)
            desktop->setCaptureWindow(popup);
        Point where;
        // The slider's own reading of the mouse comes first; failing that, the handle's screen
        // point is converted back to local coordinates.
        if (!slider->getMousePosition(where))
        {
            where = onHandle;
            slider->screenToLocal(where);
        }
        slider->onMouseDown(where);
        if (desktop)
            desktop->setCaptureWindow(previousCapture);
    }
    popup->listenToDesktop(false);
    popup->cancel();
    // Cleared only while it still names this popup, since an open nested in the drag sets it too.
    if (openSlider == popup)
        openSlider = nullptr;
    popup->release();
    if (owner)
    {
        if (desktop && desktop->getFocusView() == owner)
            desktop->takeFocusView(UDesktop::kClearFocus);
        owner->release();
    }
}
