#pragma once

// ShellTemplateWindows: the shell's side of TemplateWindowService. Template
// views of the description layer go into modal dialogs (UModalDialog) and
// document windows (UDocWindow). It installs itself during static
// initialisation.
//
// Threads: main thread only.

#include "ui/description/templatewindowservice.h"

class ShellTemplateWindows final : public TemplateWindowService
{
public:
    UView* createWindow(std::int32_t kind, const Rect& frame, std::uint32_t styleFlags,
                        const char16_t* title) override;
    void setSizeLimits(UView* window, const Rect& limits) override;
    void open(UView* window, IController* controller, const char* name, bool modal) override;
};
