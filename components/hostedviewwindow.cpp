/*
 * Opens a child window around one view inside a native parent, passes keys, size and focus on to
 * it, and closes it again. A non-null window member means attached. While attached the view
 * carries a second reference for the window, which attach adds and detach releases once the window
 * has handed the view back.
 */
#include "components/hostedviewwindow.h"

#include "ui/shell/uchildwindow.h"
#include "ui/values/ukeycode.h"

#include <utility>

namespace
{
// Only the low bytes survive: a key code of 0x0141 becomes 0x41, and -1 becomes 255.
UKeyCode keyOf(char16_t character, std::int16_t keyCode, std::int16_t modifiers)
{
    return UKeyCode(character, static_cast<std::uint8_t>(keyCode & 0xFF),
                    static_cast<std::uint8_t>(modifiers & 0xFF));
}
} // namespace

HostedViewWindow::HostedViewWindow(UView* view) : view(view) {}

HostedViewWindow::~HostedViewWindow()
{
    // A holder that let go without detaching leaves no window behind that
    // holds the view inside a foreign parent.
    if (window)
        (void)detach();
    if (view)
        view->release();
}

std::int32_t HostedViewWindow::attach(HWND parent)
{
    if (window || !view)
        return E_FAIL;
    view->setAttachment(UView::kAttachAll);
    // Kept because the view moves to the origin next: with a frame of (10, 20, 110, 70) the child
    // window gets that frame and the view (0, 0, 100, 50), and a failed show restores the old one.
    const Rect viewFrame = view->getFrame();
    auto* child = new UChildWindow(parent, viewFrame, 0, nullptr);
    // The view fills the child window from its origin.
    view->setFrame(Rect(0, 0, viewFrame.width(), viewFrame.height()), false);
    view->addRef(); // the window's own
    child->addView(view);
    if (!child->show())
    {
        if (child->removeView(view))
            view->release();
        view->setFrame(viewFrame, false);
        child->cancel();
        return E_FAIL;
    }
    // Set only after show has worked, so a failed attach leaves this object unattached.
    window = child;
    return 0;
}

std::int32_t HostedViewWindow::detach()
{
    if (!window)
        return E_FAIL;
    // Cleared before closing, so a call that arrives meanwhile finds no window and answers as
    // unattached.
    UChildWindow* closing = std::exchange(window, nullptr);
    if (closing->removeView(view))
        view->release(); // the window's, handed back
    // The window's own reference goes as it closes.
    closing->cancel();
    return 0;
}

std::int32_t HostedViewWindow::keyDown(char16_t character, std::int16_t keyCode, std::int16_t modifiers)
{
    UKeyCode key = keyOf(character, keyCode, modifiers);
    // The condition is the whole && expression, so a missing window gives 1 just like an untaken
    // key.
    return window && window->onKeyDown(key) ? 0 : 1;
}

std::int32_t HostedViewWindow::keyUp(char16_t character, std::int16_t keyCode, std::int16_t modifiers)
{
    UKeyCode key = keyOf(character, keyCode, modifiers);
    return window && window->onKeyUp(key) ? 0 : 1;
}

std::int32_t HostedViewWindow::getSize(Rect* size)
{
    if (!size)
        return E_INVALIDARG;
    if (window)
    {
        Point current;
        window->getSize(current);
        *size = Rect(0, 0, current.x, current.y);
        return 0;
    }
    if (!view)
        return E_FAIL;
    *size = Rect(0, 0, view->getFrame().width(), view->getFrame().height());
    return 0;
}

std::int32_t HostedViewWindow::setSize(Rect* newSize)
{
    if (!window)
        return E_FAIL;
    if (!newSize)
        return E_INVALIDARG;
    window->setFrame(*newSize, true);
    return 0;
}

std::int32_t HostedViewWindow::setFocused(bool focused)
{
    if (!window)
        return E_FAIL;
    if (focused)
        window->onFocusTaken();
    else
        window->onFocusLost();
    return 0;
}

// Call it after detach, which still needs the member; the destructor then has nothing to release.
UView* HostedViewWindow::takeView()
{
    return std::exchange(view, nullptr);
}
