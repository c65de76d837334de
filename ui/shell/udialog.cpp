/*
 * Builds a dialog with extra style bits and the active scheme, then answers messages along a
 * chain: the base window first, the parent window next, where zero means that nobody took the
 * message.
 */
#include "ui/shell/udialog.h"

#include "base/fmessage.h"
#include "ui/graphics/uscheme.h"

UDialog::UDialog(const Rect& frame, std::uint32_t styleFlags, const char16_t* title)
    : UWindow(frame, styleFlags | kDialogStyle, title)
{
    setScheme(UScheme::getActive(nullptr));
}

std::int32_t UDialog::receiveMessage(FMessage* message)
{
    if (const std::int32_t answer = UWindow::receiveMessage(message))
        return answer;
    UWindow* parentWindow = getParentWindow();
    if (!message || !parentWindow || parentWindow->getWindowType() == kDesktop ||
        message->isNamed("ContextMenu"))
        return 0;
    return parentWindow->receiveMessage(message);
}
