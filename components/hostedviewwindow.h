#pragma once

// HostedViewWindow: the child window in which a framework view is offered
// to a plug-in that embeds it into a native window of its own (the host
// plug views of both interface generations, UHostPlugView and
// UHostPlugViewObsolete). Attaching makes a UChildWindow of the view's size
// inside the given parent, holding the view on all four sides; detaching
// closes it. While attached, keys, focus and sizes go to that window.
//
// Ownership: one reference to the view, taken over from the creator; the
// window's own reference while it is open. Destroying it detaches first.
//
// Threads: main thread only.

#include "base/rect.h"
#include "platform/win32/wintypes.h"

#include <cstdint>

class UChildWindow;
class UView;

class HostedViewWindow
{
public:
    explicit HostedViewWindow(UView* view);
    ~HostedViewWindow();
    HostedViewWindow(const HostedViewWindow&) = delete;
    HostedViewWindow& operator=(const HostedViewWindow&) = delete;

    // 0; E_FAIL when attached already, without a view, or when the child
    // window cannot be shown.
    std::int32_t attach(HWND parent);
    // 0; E_FAIL when not attached.
    std::int32_t detach();
    // 0 when the window took the key, else 1 (also when not attached). The
    // low bytes of key code and modifiers are the framework's.
    std::int32_t keyDown(char16_t character, std::int16_t keyCode, std::int16_t modifiers);
    std::int32_t keyUp(char16_t character, std::int16_t keyCode, std::int16_t modifiers);
    // The window's size, before attaching the view's, at the origin;
    // E_FAIL without either, E_INVALIDARG for no rectangle.
    std::int32_t getSize(Rect* size);
    // The window's frame; E_FAIL when not attached, E_INVALIDARG for none.
    std::int32_t setSize(Rect* newSize);
    // The window takes or loses the focus; E_FAIL when not attached.
    std::int32_t setFocused(bool focused);

    UView* getView() const { return view; }
    UChildWindow* getWindow() const { return window; }
    // Hands the view (with its reference) to the caller and lets go of it.
    [[nodiscard]] UView* takeView();

private:
    UChildWindow* window = nullptr;
    UView* view;
};
