/*
 * Creates and opens windows for template views, and tells a watcher when a window opened for a
 * view closes. openOwnWindow adds a Watch to watches, and the Watch listens to the window. It
 * leaves the list when the window closes, through windowClosed and forget, or earlier when
 * cancelWatched stops it and cancels the window. Either way destroys the Watch, so both paths copy
 * what they still need out of it first.
 */
#include "ui/shell/shelltemplatewindows.h"

#include "ui/shell/iwindow.h"
#include "ui/shell/ubaseview.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/umodaldialog.h"
#include "ui/shell/uwindow.h"

#include <algorithm>

// One watched window: passes its closing on to the watcher.
class ShellTemplateWindows::Watch final : public IWindowListener
{
public:
    Watch(ShellTemplateWindows& owner, UWindow* window, WindowWatcher* watcher)
        : owner(owner), window(window), watcher(watcher)
    {
        window->addListener(this);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    // Leaves the window alone, as it may be gone by now; removing the listener is the work of
    // stop.
    ~Watch() = default;

    // The watch belongs to its owner: counting it changes nothing.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid != IWindowListener::iid && iid != FUnknown::iid)
        {
            *obj = nullptr;
            return E_NOINTERFACE;
        }
        *obj = static_cast<IWindowListener*>(this);
        return S_OK;
    }
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }

    void windowClosed(IWindow* closed) override
    {
        // Copied to the stack because forget destroys this Watch, after which no member may be
        // read. The watcher is told last, when the list no longer holds the entry.
        WindowWatcher* told = watcher;
        owner.forget(this);
        told->windowClosed(closed);
    }
    bool watches(FUnknown* face, WindowWatcher* by) const
    {
        // The pointer must be the IWindow face that openOwnWindow gave out, and the watcher the
        // one named there.
        return face == static_cast<IWindow*>(window->asInterface()) && by == watcher;
    }
    // Stops listening and answers the window.
    UWindow* stop()
    {
        window->removeListener(this);
        return window;
    }

private:
    ShellTemplateWindows& owner;
    UWindow* window; // not counted: the watch ends when the window closes
    WindowWatcher* watcher;
};

namespace
{
ShellTemplateWindows templateWindows;

[[maybe_unused]] const bool installed = []
{
    // Objects in one source file are initialised in order, so templateWindows above is already
    // constructed here.
    TemplateWindowService::install(&templateWindows);
    return true;
}();
} // namespace

ShellTemplateWindows::ShellTemplateWindows() = default;

// Windows still watched at the program's end are gone by then (the static
// object outlives the windows): nothing is told.
ShellTemplateWindows::~ShellTemplateWindows() = default;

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

FUnknown* ShellTemplateWindows::openOwnWindow(UView* view, std::int32_t kind, WindowWatcher* watcher)
{
    // Everything is checked before a window is made; the static_cast to UBaseView below relies on
    // this type test.
    if (!view || !watcher || !view->isTypeOf("UBaseView", true) ||
        (kind != kOwnDocumentWindow && kind != kOwnPanel))
        return nullptr;
    const std::int32_t windowKind = kind == kOwnPanel ? UBaseView::kPanelWindow : UBaseView::kDocumentWindow;
    UWindow* window = static_cast<UBaseView*>(view)->setWindowized(windowKind, true, true, nullptr);
    if (!window)
        return nullptr;
    watches.push_back(std::make_unique<Watch>(*this, window, watcher));
    IWindow* face = window->asInterface();
    // This reference goes to the caller, who must release it; the Watch holds none.
    face->addRef();
    return face;
}

void ShellTemplateWindows::cancelWatched(FUnknown* window, WindowWatcher* watcher)
{
    auto found =
        std::find_if(watches.begin(), watches.end(),
                     [&](const std::unique_ptr<Watch>& watch) { return watch->watches(window, watcher); });
    if (found == watches.end())
        return;
    // Listening stops before the window is cancelled, so a watcher that cancels is not called back
    // about that closing. The window pointer is taken out first because erase destroys the Watch.
    UWindow* shellWindow = (*found)->stop();
    watches.erase(found);
    shellWindow->cancel();
}

void ShellTemplateWindows::forget(Watch* watch)
{
    // Erasing the unique_ptr deletes the Watch, so the pointer passed in is dead on return.
    watches.erase(std::remove_if(watches.begin(), watches.end(),
                                 [watch](const std::unique_ptr<Watch>& held) { return held.get() == watch; }),
                  watches.end());
}
