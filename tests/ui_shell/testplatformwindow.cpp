/*
 * Stands in for the platform's window in tests: it keeps its state in memory, writes moves and
 * sizes straight into the UWindow, and records calls for tests to read. Once installed, the
 * factory makes one for each platform window requested, using the settings held at that moment.
 * The UWindow's frame is the client area; optional margins describe the border around it. A modal
 * loop handles no messages but calls the test's step until the state changes.
 */
#include "testplatformwindow.h"

#include "ui/graphics/ucolor.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
bool creationFails = false;
std::function<void()> modalStep;
Rect newWindowFrame;

// The margins are copied into the new object, so a later setFrameMargins affects only windows made
// after it.
IPlatformWindow* makeTestWindow(UWindow* window, HWND)
{
    return creationFails ? nullptr : new TestPlatformWindow(window, newWindowFrame);
}

bool hasFrame(const Rect& margins)
{
    return margins.left || margins.top || margins.right || margins.bottom;
}
} // namespace

// The requested position is taken as the outer corner: with margins left 4 and top 20, a window
// asked for at (100, 100) gets its client area at (104, 120). Its size stays the same.
TestPlatformWindow::TestPlatformWindow(UWindow* window, const Rect& frameMargins)
    : window(window), frameMargins(frameMargins)
{
    if (!hasFrame(frameMargins))
        return;
    Rect client = window->getFrame();
    client.offset(frameMargins.left, frameMargins.top);
    window->setFrameAndBounds(client, window->getBoundsRect());
}

// Resets every setting, so that nothing an earlier test chose carries over.
void TestPlatformWindow::install()
{
    setPlatformWindowFactory(makeTestWindow);
    creationFails = false;
    modalStep = nullptr;
    newWindowFrame = Rect();
}

void TestPlatformWindow::uninstall()
{
    setPlatformWindowFactory(nullptr);
    modalStep = nullptr;
}

void TestPlatformWindow::setCreationFails(bool fails)
{
    creationFails = fails;
}

// The cast is unchecked: call it only for a window whose platform window came from this factory.
TestPlatformWindow* TestPlatformWindow::of(UWindow* window)
{
    return static_cast<TestPlatformWindow*>(window->getPlatformWindow());
}

void TestPlatformWindow::setModalStep(std::function<void()> step)
{
    modalStep = std::move(step);
}

void TestPlatformWindow::setFrameMargins(const Rect& margins)
{
    newWindowFrame = margins;
}

// Undoes the constructor's shift: margins (4, 20, 4, 4) around a client area (104, 120, 304, 220)
// give (100, 100, 308, 224). Without margins it answers false and leaves rect alone.
bool TestPlatformWindow::getRestoreRect(Rect& rect)
{
    if (!hasFrame(frameMargins))
        return false;
    const Rect& client = window->getFrame();
    rect = Rect(client.left - frameMargins.left, client.top - frameMargins.top,
                client.right + frameMargins.right, client.bottom + frameMargins.bottom);
    return true;
}

std::int32_t TestPlatformWindow::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IPlatformWindow::iid || iid == FUnknown::iid)
    {
        addRef();
        *obj = static_cast<IPlatformWindow*>(this);
        return S_OK;
    }
    // The extension is offered only when a test has supplied one, and the reference is counted on
    // that object.
    if (iid == IPlatformWindowExtension::iid && extension)
    {
        extension->addRef();
        *obj = extension;
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t TestPlatformWindow::release()
{
    // The count is kept in a local because the member is gone after the delete.
    const std::uint32_t left = --references;
    if (left == 0)
        delete this;
    return left;
}

void TestPlatformWindow::show(bool on)
{
    visible = on;
    log.push_back(on ? "show" : "hide");
}

void TestPlatformWindow::setTitle(const char16_t* text)
{
    title = text ? text : u"";
}

void TestPlatformWindow::setPosition(const Point& position)
{
    Rect frame = window->getFrame();
    frame.moveTo(Point(position.x + frameMargins.left, position.y + frameMargins.top));
    window->setFrameAndBounds(frame, window->getBoundsRect());
}

// The size is that of the client area, without margins; the top-left corner stays and the bounds
// start again at (0, 0).
void TestPlatformWindow::setSize(const Point& size)
{
    Rect frame = window->getFrame();
    frame.right = frame.left + size.x;
    frame.bottom = frame.top + size.y;
    window->setFrameAndBounds(frame, Rect(0, 0, size.x, size.y));
}

Point TestPlatformWindow::localToScreen(const Point& point)
{
    return Point(point.x + window->getFrame().left, point.y + window->getFrame().top);
}

void TestPlatformWindow::setModalState(std::int32_t newState)
{
    // Setting the same state twice must not change the desktop's modal depth twice.
    if (newState == modalState)
        return;
    UDesktop* desktop = UDesktop::get();
    if (newState == kNotModal)
    {
        if (desktop)
            desktop->changeModalDepth(false);
        modalState = kNotModal;
        return;
    }
    // Only the step out of kNotModal raises the depth, so going from one modal state to another
    // keeps a single level to take back.
    if (desktop && modalState == kNotModal)
        desktop->changeModalDepth(true);
    modalState = newState;
    if (newState != kModalLoop)
        return;
    // The window may go while its loop runs; the loop holds this object.
    addRef();
    for (int turn = 0; modalState == kModalLoop; ++turn)
    {
        // Reached after 1000 steps, turns 0 to 999; a forgotten close then fails the test instead
        // of hanging it, and the nested call lowers the depth again.
        if (turn == 1000)
        {
            ADD_FAILURE() << "the modal loop did not end";
            setModalState(kNotModal);
            break;
        }
        if (modalStep)
            modalStep();
    }
    // May delete this object, so nothing may touch a member after it.
    release();
}

void TestPlatformWindow::setTransparentColor(const UColor& color)
{
    transparentColors.push_back(color.packed());
}
