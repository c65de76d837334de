/*
 * Gathers the controls in a gadget's option view, gives them the keyboard and closes when left
 * alone. The constructor registers a key handler with the controller, so a key reaches
 * handleKeyDown ahead of the focused view. focusFirstControl must run once the controls have their
 * places, because it fills the table of rectangles that the arrow keys search. The popup is also a
 * dependent of the controls' values, and the destructor undoes both registrations.
 */
#include "ui/shell/uconfigurationgadgetoptionpopup.h"

#include "ui/controls/ucontrol.h"
#include "ui/controls/upopupoverlaygadget.h"
#include "ui/shell/uconfigurationgadgetmaskerpopup.h"
#include "ui/shell/udesktop.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

UConfigurationGadgetOptionPopup::UConfigurationGadgetOptionPopup(const Rect& frame,
                                                                 UPopupOverlayGadget& gadget, UView* content,
                                                                 UConfigurationGadgetMaskerPopup* masker)
    : UPopupWindow(frame, kRememberOpacity, u""), gadget(gadget), masker(masker)
{
    setOpacity(kOpacity);
    setAutoClose(kAutoCloseMs);
    if (content)
    {
        collectControls(*content);
        const Rect& size = content->getFrame();
        // The content moves to the popup's origin and the popup takes its size: content at (10,
        // 20, 210, 120) becomes (0, 0, 200, 100), and a popup at (300, 400) then ends at (500,
        // 500).
        content->setFrame(Rect(0, 0, size.width(), size.height()), false);
        addView(content);
        setFrame(Rect(frame.left, frame.top, frame.left + size.width(), frame.top + size.height()), false);
    }
    if (UController* controller = UController::get())
        controller->addKeyHandler(&keys);
}

UConfigurationGadgetOptionPopup::~UConfigurationGadgetOptionPopup()
{
    if (UController* controller = UController::get())
        controller->removeKeyHandler(&keys);
    // A value shared by two controls is listed twice, so it is removed as often as it was added.
    for (UValue* value : values)
        value->removeDependent(this);
    values.clear();
    controls.clear();
}

std::int32_t UConfigurationGadgetOptionPopup::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IFocusNavigation::iid)
    {
        // The count is the popup's own, since focusNavigation forwards addRef and release to it;
        // whoever holds the interface keeps the popup alive.
        addRef();
        *obj = static_cast<IFocusNavigation*>(&focusNavigation);
        return S_OK;
    }
    return UPopupWindow::queryInterface(iid, obj);
}

void UConfigurationGadgetOptionPopup::collectControls(UView& view)
{
    // A parent comes before its children, so the first control in tree order is the one that gets
    // the initial focus.
    for (UView* sub : view.getSubViews())
    {
        if (auto* control = dynamic_cast<UControl*>(sub))
        {
            controls.push_back(control);
            control->setWantsFocus(true);
            if (UValue* value = control->getValueObject())
            {
                values.push_back(value);
                value->addDependent(this);
            }
        }
        collectControls(*sub);
    }
}

void UConfigurationGadgetOptionPopup::focusFirstControl()
{
    navigation.clear();
    const Rect window(0, 0, getWidth(), getHeight());
    for (UControl* control : controls)
    {
        Point origin(0, 0);
        control->localToWindow(origin);
        Rect r(origin.x, origin.y, origin.x + control->getWidth(), origin.y + control->getHeight());
        Rect visible;
        // A control wholly outside the window is left out of the arrow-key search but stays in
        // controls, so it can still receive the initial focus.
        if (!r.intersection(window, visible))
            continue;
        visible.inset(-1);
        navigation.add(visible, control);
    }
    if (!controls.empty())
        moveFocusTo(controls.front());
}

void UConfigurationGadgetOptionPopup::moveFocusTo(UView* view)
{
    if (view)
        ViewDesktop::get().takeFocusView(view);
}

bool UConfigurationGadgetOptionPopup::onMouseDown(Point& local)
{
    restartAutoClose();
    return UPopupWindow::onMouseDown(local);
}

void UConfigurationGadgetOptionPopup::updateFrom(CmObject* changed, std::int32_t message)
{
    if (message == UValue::kChanged && masker)
        for (UValue* value : values)
            if (value == changed)
            {
                // The new value may have moved or resized the gadget's window, so the cover is
                // computed from where the window is now.
                if (URootView* window = gadget.getRootView())
                    masker->setFrame(UConfigurationGadgetMaskerPopup::coverOf(*window), true);
                return;
            }
    UPopupWindow::updateFrom(changed, message);
}

bool UConfigurationGadgetOptionPopup::handleKeyDown(const UKeyCode& key)
{
    UView* focus = ViewDesktop::get().getFocusView();
    switch (key.virtualKey)
    {
    case UKeyCode::kTab:
        if (UDesktop* desktop = UDesktop::get())
            (void)desktop->moveFocus((key.modifiers & UKeyCode::kShift) == 0, false, 0);
        break;
    case UKeyCode::kReturn:
    case UKeyCode::kEnter:
    case UKeyCode::kEscape:
        // Returns before the restart below, as a closing popup needs no new auto-close time.
        closeNow();
        return true;
    case UKeyCode::kSpace:
        if (focus && focus->getRootView() == this)
        {
            // The point is in the control's own coordinates: a control of 40 by 20 is pressed at
            // (20, 10).
            Point centre(focus->getWidth() / 2, focus->getHeight() / 2);
            (void)focus->onMouseDown(centre);
        }
        break;
    case UKeyCode::kLeft:
    case UKeyCode::kRight:
    case UKeyCode::kUp:
    case UKeyCode::kDown:
    {
        // The desktop asks the popup (navigation) first; a focus outside
        // the popup is not the popup's to move.
        const bool horizontal = key.virtualKey == UKeyCode::kLeft || key.virtualKey == UKeyCode::kRight;
        const bool forward = key.virtualKey == UKeyCode::kRight || key.virtualKey == UKeyCode::kDown;
        if (UDesktop* desktop = UDesktop::get(); desktop && focus && focus->getRootView() == this)
            (void)desktop->moveFocus(forward, false,
                                     horizontal ? OverlayFocusNavigation::kHorizontal
                                                : OverlayFocusNavigation::kVertical);
        break;
    }
    default:
        break;
    }
    // Even a key that does nothing here counts as activity and is kept from the views behind.
    restartAutoClose();
    return true;
}
