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

    // The installed service, or null.
    static TemplateWindowService* get();
    // Not owned; null removes it.
    static void install(TemplateWindowService* service);

protected:
    ~TemplateWindowService() = default;
};
