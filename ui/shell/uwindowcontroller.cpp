/*
 * Edits of the values reach updateFrom, which looks the window up through the desktop and changes
 * it; the window's messages reach receiveMessage, which writes the window's actual state back into
 * the values. A switch therefore comes round: setMinimized sends MsgWindowMinimized to the
 * window's controller, and once that is passed on here both switches are set from the window. No
 * window pointer is kept between calls, and without an owner an edit changes no window.
 */
#include "ui/shell/uwindowcontroller.h"

#include "base/conststring.h"
#include "base/fmessage.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvalue.h"

#include <cstring>

UWindowController::UWindowController()
    : minimize(new UValue), maximize(new UValue), close(new UValue), title(new UStringValue),
      opacity(new UIntValue(0, 100))
{
    minimize->setTarget(this, kMinimizeTag, false);
    maximize->setTarget(this, kMaximizeTag, false);
    close->setTarget(this, kCloseTag, false);
    // Sharing tag 0 with kMinimizeTag causes no clash here, since updateFrom tells the values
    // apart by pointer.
    title->setTarget(this, 0, false);
    opacity->setTarget(this, kOpacityTag, false);
}

UWindowController::~UWindowController()
{
    // Release gives up only this controller's reference, so a value may live on with another
    // holder; clearing its target first keeps it from calling a destroyed controller.
    for (UValue* value : {minimize, maximize, close, static_cast<UValue*>(title), opacity})
    {
        value->setTarget(nullptr, 0, false);
        value->release();
    }
}

UWindow* UWindowController::getWindow()
{
    UDesktop* desktop = UDesktop::get();
    return owner && desktop ? desktop->findWindowByController(owner) : nullptr;
}

UValue* UWindowController::findValue(const char* name)
{
    if (!name)
        return nullptr;
    const struct
    {
        const char* name;
        UValue* value;
    } values[] = {{"window.minimize", minimize},
                  {"window.maximize", maximize},
                  {"window.close", close},
                  {"window.title", title},
                  {"window.opacity", opacity}};
    for (const auto& entry : values)
        if (std::strcmp(entry.name, name) == 0)
            return entry.value;
    // Names match exactly, case included, and an unknown one is not passed on to the base class.
    return nullptr;
}

std::int32_t UWindowController::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isNamed("MsgWindowMaximized") || message->isNamed("MsgWindowMinimized"))
    {
        UWindow* window = asWindow(message->getObject("Window"));
        if (!window)
            return 0;
        // Both are set on either message because the window holds a single state: minimizing a
        // maximized window replaces kMaximized, so maximize must go off as minimize goes on.
        minimize->setValue(window->isMinimized() ? 1 : 0);
        maximize->setValue(window->isMaximized() ? 1 : 0);
        return 1;
    }
    if (message->isNamed("MsgWindowTitle"))
    {
        if (UWindow* window = asWindow(message->getObject("Window")))
            static_cast<void>(title->setString(ConstString(window->getTitle().text16())));
        return 1;
    }
    return FController::receiveMessage(message);
}

void UWindowController::updateFrom(CmObject* changed, std::int32_t message)
{
    UWindow* window = getWindow();
    if (!window || message != UValue::kChanged)
    {
        FController::updateFrom(changed, message);
        return;
    }
    if (changed == minimize || changed == maximize)
    {
        const bool minimizing = changed == minimize;
        auto* value = static_cast<UValue*>(changed);
        const bool on = value->getValue() != 0;
        if (!window->hasStyle(minimizing ? UWindow::kMinimizeBox : UWindow::kMaximizeBox))
            value->setValue(0);
        else if (minimizing)
            window->setMinimized(on);
        else
            window->setMaximized(on);
    }
    else if (changed == close)
    {
        // The value's return to 0 is a change too and must not close the window.
        if (close->getValue() != 0)
            window->postClose();
    }
    else if (changed == opacity)
    {
        if (window->hasStyle(UWindow::kOpacityFlag))
            window->setOpacity(opacity->getNormalized());
    }
}
