/*
 * Ties a view to a native control that exists only while the view is attached to a window.
 * Attaching creates it and hands over the current state; after that each setter or notice updates
 * the view first and then forwards to the native side. The native pointer may be null at any time,
 * so each use tests it. Position is computed afresh from the view on every placement and is not
 * stored.
 */
#include "ui/controls/uplatformcontrol.h"

#include "ui/controls/iplatformcontrol.h"
#include "ui/controls/platformcontrolservice.h"
#include "ui/values/uvalue.h"

UPlatformControl::UPlatformControl(const Rect& frame, const char16_t* title, UValue* value,
                                   std::uint32_t style)
    : UControl(frame, title, value, style)
{
    // Asks for size notices even when only the place changes, since the native control is
    // positioned in window coordinates.
    setAlwaysResized(true);
}

UPlatformControl::UPlatformControl(const UPlatformControl& other) : UControl(other) {}

UPlatformControl::~UPlatformControl()
{
    // Covers a view destroyed without having been detached.
    releaseNativeControl();
}

bool UPlatformControl::measure(Rect& out)
{
    PlatformControlService* service = PlatformControlService::get();
    // The order matters: an empty title or a missing service ends the test before the platform is
    // asked, and out is then not filled.
    return !title.isEmpty() && service && service->measurePlatformButton(this, out);
}

Rect UPlatformControl::widenedByAttachment(std::int32_t width) const
{
    Rect r = frame;
    if (width == r.width())
        return r;
    const std::uint32_t sides = getAttachment() & (kAttachLeft | kAttachRight);
    if (sides == kAttachLeft)
        r.right = r.left + width;
    else if (sides == kAttachRight)
        r.left = r.right - width;
    else
    {
        // Keeps the centre: 10 to 110 narrowed to 60 gives (10 + 110 - 60) / 2 = 30, so 30 to 90.
        r.left = (r.left + r.right - width) / 2;
        r.right = r.left + width;
    }
    return r;
}

void UPlatformControl::applyFrame(const Rect& r)
{
    // An unchanged frame is not sent to the parent, which spares it a pointless layout.
    if (r == static_cast<const Rect&>(frame))
        return;
    setFrameThroughParent(r);
}

Rect UPlatformControl::windowRect()
{
    // Starts at the view's local origin, converted in place to window coordinates.
    Point origin;
    localToWindow(origin);
    return Rect(origin.x, origin.y, origin.x + getWidth(), origin.y + getHeight());
}

void UPlatformControl::releaseNativeControl()
{
    if (native)
        native->release();
    native = nullptr;
}

void UPlatformControl::placeNativeControl()
{
    if (native)
        native->setBounds(windowRect());
}

bool UPlatformControl::attached(UView* parentView)
{
    if (!getWindow())
        return false;
    // Attaching again must not leak an earlier native control, so it is released before the
    // pointer is overwritten.
    releaseNativeControl();
    PlatformControlService* service = PlatformControlService::get();
    native = service ? service->createPlatformControl(this, windowRect()) : nullptr;
    // Returning here skips the base class: it is told of the attachment only once a native control
    // exists.
    if (!native)
        return false;
    native->setValue(value);
    if (!isEnabled())
        native->setEnabled(false);
    // The native window must follow every move of an ancestor.
    for (UView* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        ancestor->setAlwaysResized(true);
    return UControl::attached(parentView);
}

bool UPlatformControl::detached(UView* parentView)
{
    // The native control goes first, before the base class handles the detachment.
    releaseNativeControl();
    return UControl::detached(parentView);
}

void UPlatformControl::updateFrom(CmObject* changed, std::int32_t message)
{
    UControl::updateFrom(changed, message);
    if (changed == value && native)
        native->setValue(value);
}

void UPlatformControl::setTitle(const char16_t* text)
{
    UControl::setTitle(text);
    if (native)
        native->setTitle(title.text16());
}

void UPlatformControl::setEnabled(bool on)
{
    // Repeating the current state does nothing, so the native control hears only of real changes.
    if (isEnabled() == on)
        return;
    UControl::setEnabled(on);
    if (native)
        native->setEnabled(on);
}

void UPlatformControl::onFocusTaken()
{
    if (native && value->isEnabled())
        native->setFocus();
}

void UPlatformControl::onFocusLost()
{
    if (native)
        native->killFocus();
}

bool UPlatformControl::invalidRect(Rect& local)
{
    if (native)
        native->invalidate(local);
    return true;
}

void UPlatformControl::checkMouseOver()
{
    // Used as a further chance to realign the native control with the view.
    placeNativeControl();
}

bool UPlatformControl::sizeChanged(const Rect&)
{
    placeNativeControl();
    return true;
}
