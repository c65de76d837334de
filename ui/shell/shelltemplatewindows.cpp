#include "ui/shell/shelltemplatewindows.h"

#include "ui/shell/udocwindow.h"
#include "ui/shell/umodaldialog.h"
#include "ui/shell/uwindow.h"

namespace
{
ShellTemplateWindows templateWindows;

[[maybe_unused]] const bool installed = []
{
    TemplateWindowService::install(&templateWindows);
    return true;
}();
} // namespace

UView* ShellTemplateWindows::createWindow(std::int32_t kind, const Rect& frame, std::uint32_t styleFlags,
                                          const char16_t* title)
{
    if (kind == kModalDialog)
        return new UModalDialog(frame, styleFlags, title);
    if (kind == kDocumentWindow)
        return new UDocWindow(frame, styleFlags, title);
    return nullptr;
}

void ShellTemplateWindows::setSizeLimits(UView* window, const Rect& limits)
{
    if (UWindow* shellWindow = asWindow(window))
        shellWindow->setSizeLimits(limits);
}

void ShellTemplateWindows::open(UView* window, IController* controller, const char* name, bool modal)
{
    UWindow* shellWindow = asWindow(window);
    if (!shellWindow)
        return;
    shellWindow->setController(controller);
    shellWindow->setName(name);
    shellWindow->placeOnScreen();
    if (modal)
        shellWindow->runModal();
    else
        shellWindow->show();
}
