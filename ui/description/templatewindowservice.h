#pragma once

// TemplateWindowService: the windows that template views are put into,
// which the application shell provides (its modal dialogs and document
// windows lie above this library). UIWizard reaches them through this seam
// to run a template as a dialog or open it in a window. Until the shell
// installs itself there are no windows: those calls answer false.
//
// Threads: install during static initialisation; the calls come on the
// main thread.

#include "base/rect.h"

#include <cstdint>

class FUnknown;
class IController;
class UView;

class TemplateWindowService
{
public:
    // Window kinds.
    static constexpr std::int32_t kDocumentWindow = 0;
    static constexpr std::int32_t kModalDialog = 2;

    // A new window of the kind with one reference for the caller, or null.
    // Windows are views: content is added with addView.
    [[nodiscard]] virtual UView* createWindow(std::int32_t kind, const Rect& frame, std::uint32_t styleFlags,
                                              const char16_t* title) = 0;
    // (minimum width, minimum height, maximum width, maximum height).
    virtual void setSizeLimits(UView* window, const Rect& limits) = 0;
    // Gives the window the controller and the name, places it on the screen
    // and runs it modally until it closes (modal), or shows it and leaves it
    // open: the window then keeps the caller's reference as its own.
    virtual void open(UView* window, IController* controller, const char* name, bool modal) = 0;

    // Kinds of the windows a template view opens for itself.
    static constexpr std::int32_t kOwnDocumentWindow = 1;
    static constexpr std::int32_t kOwnPanel = 2;

    // Hears when a window opened by openOwnWindow closes; the window's face
    // is valid during the call.
    class WindowWatcher
    {
    public:
        virtual void windowClosed(FUnknown* window) = 0;

    protected:
        ~WindowWatcher() = default;
    };

    // Lets a view the view builder made for a template open a window of its
    // own of that kind, placed and shown, which the watcher watches until it
    // closes. The window's face (IWindow) with a reference for the caller,
    // or null when the view opens none.
    [[nodiscard]] virtual FUnknown* openOwnWindow(UView* view, std::int32_t kind, WindowWatcher* watcher) = 0;
    // Stops watching a window opened so and closes it as cancelled.
    virtual void cancelWatched(FUnknown* window, WindowWatcher* watcher) = 0;

    // The installed service, or null.
    static TemplateWindowService* get();
    // Not owned; null removes it.
    static void install(TemplateWindowService* service);

protected:
    ~TemplateWindowService() = default;
};
