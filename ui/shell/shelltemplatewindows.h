#pragma once

// ShellTemplateWindows: the shell's side of TemplateWindowService. Template
// views of the description layer go into modal dialogs (UModalDialog) and
// document windows (UDocWindow), or open windows of their own (a base
// view's setWindowized) that are watched for their closing. It installs
// itself during static initialisation.
//
// Threads: main thread only.

#include "ui/description/templatewindowservice.h"

#include <memory>
#include <vector>

class ShellTemplateWindows final : public TemplateWindowService
{
public:
    ShellTemplateWindows();
    ~ShellTemplateWindows();
    ShellTemplateWindows(const ShellTemplateWindows&) = delete;
    ShellTemplateWindows& operator=(const ShellTemplateWindows&) = delete;

    UView* createWindow(std::int32_t kind, const Rect& frame, std::uint32_t styleFlags,
                        const char16_t* title) override;
    void setSizeLimits(UView* window, const Rect& limits) override;
    void open(UView* window, IController* controller, const char* name, bool modal) override;
    FUnknown* openOwnWindow(UView* view, std::int32_t kind, WindowWatcher* watcher) override;
    void cancelWatched(FUnknown* window, WindowWatcher* watcher) override;

private:
    class Watch;
    // Forgets the watch (which goes with it).
    void forget(Watch* watch);

    std::vector<std::unique_ptr<Watch>> watches;
};
