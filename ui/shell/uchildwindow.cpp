/*
 * Puts a child window on the desktop's list, where a desktop exists, and makes its native window
 * only when it is first shown. All three constructors, the copying one included, add the new
 * object to the list, and the destructor takes it off again. The requested size is kept beside the
 * frame, and setSize changes both.
 */
#include "ui/shell/uchildwindow.h"

#include "ui/shell/iplatformwindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/udesktop.h"

namespace
{
void addToDesktop(UChildWindow& window)
{
    if (UDesktop* desktop = UDesktop::get())
        desktop->addWindow(&window);
}
} // namespace

UChildWindow::UChildWindow() : UWindow(Rect(0, 0, 800, 600), 0, nullptr), size(800, 600)
{
    addToDesktop(*this);
}

UChildWindow::UChildWindow(HWND parentHandle, const Rect& frame, std::uint32_t styleFlags,
                           const char16_t* title)
    : UWindow(frame, styleFlags, title), size(frame.width(), frame.height()), parentHandle(parentHandle)
{
    addToDesktop(*this);
}

UChildWindow::UChildWindow(const UChildWindow& other)
    : UWindow(other), size(other.size), parentHandle(other.parentHandle)
{
    addToDesktop(*this);
}

UChildWindow::~UChildWindow()
{
    detached(this);
    notifyListeners();
    // The desktop may be absent or may not list this window, so both are checked before the
    // removal.
    if (UDesktop* desktop = UDesktop::get(); desktop && desktop->containsWindow(this))
        desktop->removeWindow(this);
}

bool UChildWindow::show()
{
    if (!getPlatformWindow())
    {
        IPlatformWindow* created = createPlatformWindow(this, parentHandle);
        if (!created)
            return false;
        setPlatformWindow(created);
        created->release();
    }
    return UWindow::show();
}

bool UChildWindow::setSize(std::int32_t width, std::int32_t height)
{
    if (size == Point(width, height))
        return true;
    // A window at 10, 20 that is set to 300 by 200 gets the frame 10, 20, 310, 220.
    Rect resized(0, 0, width, height);
    resized.offset(frame.left, frame.top);
    setFrame(resized, true);
    size = Point(width, height);
    return true;
}
