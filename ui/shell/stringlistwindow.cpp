/*
 * Keeps a window with a list of text lines that callers fill through IStringListWindow. open sets
 * the window and list pointers together and dropWindow clears them, each standing for one counted
 * reference. A closed window keeps both until the next open or the destructor, which is why the
 * line methods test the list while show tests whether the window is still open.
 */
#include "ui/shell/stringlistwindow.h"

#include "base/metaclass.h"
#include "platform/win32/wintypes.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/udocwindow.h"
#include "ui/values/ustringlist.h"

#include <utility>

namespace
{
FUnknown* createStringListWindow()
{
    return static_cast<IStringListWindow*>(new StringListWindow);
}

MetaClass stringListWindowByID(nullptr, createStringListWindow, &IStringListWindow::iid);

constexpr std::uint32_t kWindowStyle = UWindow::kCloseButton | UWindow::kTitle | UWindow::kBorder;
} // namespace

StringListWindow::~StringListWindow()
{
    dropWindow();
}

std::int32_t StringListWindow::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IStringListWindow::iid)
    {
        addRef();
        *obj = static_cast<IStringListWindow*>(this);
        return 0;
    }
    return FObject::queryInterface(iid, obj);
}

std::int32_t StringListWindow::open(const char16_t* title)
{
    // A second open leaves the present window, its title and its lines untouched and answers 1.
    if (hasOpenWindow())
        return 1;
    // Lets go of a window that has closed, along with its lines; the new list starts empty.
    dropWindow();
    window = new UDocWindow(Rect(0, 0, kWindowSize, kWindowSize), kWindowStyle, title);
    // One reference is the open window's own, given up when it closes; this
    // object keeps the other.
    window->addRef();
    UScheme* scheme = window->getScheme();
    const std::int32_t margin = scheme ? scheme->getMetric(UScheme::kMargin) : 0;
    Rect frame;
    window->getBounds(frame);
    frame.inset(margin);
    list = new UStringList(frame, 0, nullptr);
    list->setAttachment(UView::kAttachAll);
    // This count is the object's own, beside the one that goes to the window with addView.
    list->addRef();
    window->addView(list);
    window->placeOnScreen();
    return 0;
}

std::int32_t StringListWindow::show(bool visible)
{
    if (!hasOpenWindow())
        return E_UNEXPECTED;
    if (visible)
        window->show();
    else
        window->hide();
    return 0;
}

std::int32_t StringListWindow::addLine(const char16_t* text)
{
    if (!list)
        return E_UNEXPECTED;
    list->addItem(text);
    return 0;
}

std::int32_t StringListWindow::clear()
{
    if (!list)
        return E_UNEXPECTED;
    list->removeAllItems();
    return 0;
}

std::int32_t StringListWindow::getLineCount()
{
    return list ? list->countItems() : 0;
}

bool StringListWindow::hasOpenWindow() const
{
    return window && !(window->getWindowFlags() & UWindow::kClosed);
}

void StringListWindow::dropWindow()
{
    if (list)
        std::exchange(list, nullptr)->release();
    if (!window)
        return;
    UDocWindow* old = std::exchange(window, nullptr);
    // A visible window lives on through its own reference after the release below.
    if (!old->isVisible())
        old->closeNow();
    old->release();
}
