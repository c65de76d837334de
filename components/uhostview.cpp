/*
 * Lets a client outside the framework fill a view through interfaces. setClient takes a counted
 * reference and may adopt the client's size; from then on drawing and presses go straight to the
 * client, while keys, the wheel, focus, size and attachment go to the embedded view interfaces it
 * answers to, the older generation first. For keys and the wheel an answer of 0 ends the passing
 * on; the other events reach both generations. In the other direction the client calls back for
 * redraws, coordinates, the mouse and scheme values.
 */
#include "components/uhostview.h"

#include "base/fmessage.h"
#include "base/metaclass.h"
#include "base/sharedref.h"
#include "components/hostdrawcontext.h"
#include "components/iembeddedviewold.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/iembeddedview.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"
#include "ui/values/ukeycode.h"
#include "ui/values/viewdesktop.h"

#include <utility>

namespace
{
FUnknown* createHostView()
{
    // UHostView has several interface bases, and the pointer made under IHostView's ID has to be
    // the IHostView one.
    return static_cast<IHostView*>(new UHostView);
}

MetaClass hostViewByID(nullptr, createHostView, &IHostView::iid);

constexpr const char* kPlatformType = "HWND";

// Null while the view is in no window, so whoever passes the handle on may pass a null parent.
HWND windowHandleOf(UView& view)
{
    UWindow* window = asWindow(view.getWindow());
    return window ? window->getPlatformHandle() : nullptr;
}
} // namespace

UHostView::UHostView()
{
    setWantsFocus(true);
    setFlag(kRightClicks, true);
}

UHostView::UHostView(const UHostView& other)
    : UView(other), IHostView(), IHostViewCoordinates(), IHostViewScheme(), client(other.client)
{
    // The copy shares the client but holds its own reference, which its destructor gives back
    // through setClient(nullptr).
    if (client)
        client->addRef();
}

UHostView::~UHostView()
{
    setClient(nullptr);
}

// The reference that queryInterface adds belongs to the caller: SharedRef takes it over at most
// call sites, and receiveMessage releases it by hand. Null means no client, or one that does not
// answer to the interface.
template <class Interface> Interface* UHostView::clientAs() const
{
    void* found = nullptr;
    if (!client || client->queryInterface(Interface::iid, &found) != 0)
        return nullptr;
    return static_cast<Interface*>(found);
}

std::int32_t UHostView::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IHostView::iid)
    {
        addRef();
        *obj = static_cast<IHostView*>(this);
        return 0;
    }
    if (iid == IHostViewCoordinates::iid)
    {
        addRef();
        *obj = static_cast<IHostViewCoordinates*>(this);
        return 0;
    }
    if (iid == IHostViewScheme::iid)
    {
        addRef();
        *obj = static_cast<IHostViewScheme*>(this);
        return 0;
    }
    return UView::queryInterface(iid, obj);
}

void UHostView::takeClientSize(Rect size)
{
    // A client that reports an empty size leaves the view at the size it has.
    if (size.isEmpty())
        return;
    setFrame(size, false);
    resetBounds();
}

std::int32_t UHostView::setClient(FUnknown* newClient)
{
    // Setting the same client again changes neither its count nor the view's size.
    if (newClient == client)
        return 0;
    if (newClient)
        newClient->addRef();
    // The member already points to the new client when the old one is released, so code run by
    // that release cannot reach the old client through this view.
    if (FUnknown* old = std::exchange(client, newClient))
        old->release();
    if (!client)
        return 0;
    // The listener registration goes with the older interface, since notifyHook passes idle time
    // to that generation only.
    if (SharedRef<IEmbeddedViewOld2> old2{clientAs<IEmbeddedViewOld2>()})
    {
        ViewDesktop::get().setListener(this, true);
        Rect size;
        if (old2->getViewSize(&size) == 0)
            takeClientSize(size);
    }
    // For a client that answers to both generations this size is applied last, so it wins unless
    // it is empty or the call fails.
    if (SharedRef<IEmbeddedView> current{clientAs<IEmbeddedView>()})
    {
        Rect size;
        if (current->getViewSize(&size) == 0)
            takeClientSize(size);
    }
    return 0;
}

std::int32_t UHostView::invalidRect(const Rect* rect)
{
    // A null rectangle stands for the whole view.
    if (rect)
    {
        Rect local = *rect;
        UView::invalidRect(local);
    }
    else
        invalidate();
    return 0;
}

std::int32_t UHostView::redrawRect(const Rect* rect)
{
    // A null rectangle becomes the whole view in its own coordinates: 0, 0, 120, 40 for a view 120
    // wide and 40 high.
    Rect local = rect ? *rect : Rect(0, 0, getWidth(), getHeight());
    UView::redrawRect(local);
    return 0;
}

std::int32_t UHostView::getMouseButtons(std::int32_t* buttons)
{
    UController* controller = UController::get();
    if (!buttons || !controller)
        return 1;
    *buttons = controller->getMouseButtons();
    return 0;
}

std::int32_t UHostView::getMousePosition(std::int32_t* x, std::int32_t* y)
{
    Point where;
    // On failure the caller's x and y keep their old values.
    if (!x || !y || !UView::getMousePosition(where))
        return 1;
    *x = where.x;
    *y = where.y;
    return 0;
}

std::int32_t UHostView::getScheme(IHostViewScheme** scheme)
{
    // The view is its own scheme interface and goes out without an added reference, so the caller
    // must not release it and may use it only while the view lives.
    if (!scheme)
        return 1;
    *scheme = this;
    return 0;
}

std::int32_t UHostView::localToWindow(Point* point)
{
    if (point)
        UView::localToWindow(*point);
    return 0;
}

std::int32_t UHostView::localToScreen(Point* point)
{
    if (point)
        UView::localToScreen(*point);
    return 0;
}

std::int32_t UHostView::getColor(const char* name, std::int32_t* rgb)
{
    UScheme* scheme = UView::getScheme();
    // A null name gives index -1, and any negative index answers 1 with rgb untouched.
    const std::int32_t index = name ? UScheme::schemeColorIndex(name) : -1;
    if (!scheme || !rgb || index < 0)
        return 1;
    *rgb = static_cast<std::int32_t>(scheme->getColor(index).getRGB());
    return 0;
}

std::int32_t UHostView::getMetric(const char* name, std::int32_t* value)
{
    UScheme* scheme = UView::getScheme();
    const std::int32_t index = name ? UScheme::schemeMetricIndex(name) : -1;
    if (!scheme || !value || index < 0)
        return 1;
    *value = scheme->getMetric(index);
    return 0;
}

std::int32_t UHostView::getFont(const char* name, FUnknown** font)
{
    // Unlike a colour or a metric, the result is cleared first, so a failed lookup leaves null and
    // not the caller's old pointer.
    if (!font)
        return 1;
    *font = nullptr;
    UScheme* scheme = UView::getScheme();
    const std::int32_t index = name ? UScheme::schemeFontIndex(name) : -1;
    if (!scheme || index < 0)
        return 1;
    // The scheme keeps its font; the caller gets it without a reference.
    *font = static_cast<FObject*>(const_cast<UFont*>(&scheme->getFont(index)));
    return 0;
}

bool UHostView::drawContent(Rect& update)
{
    // The client is cast here, not queried. setClient therefore has to be given the FUnknown that
    // belongs to the object's IHostViewClient base; a pointer to another of its interfaces would
    // call the wrong methods.
    if (auto* drawing = static_cast<IHostViewClient*>(client))
    {
        SharedRef<UDrawPort> port(new UDrawPort(this));
        SharedRef<HostDrawContext> context(new HostDrawContext(port));
        drawing->draw(context, update);
    }
    // The base class draws after the client, so what it paints lies on top.
    return UView::drawContent(update);
}

bool UHostView::onMouseDown(Point& local)
{
    // The base class sees the press first, and the client gets only what it leaves unhandled.
    if (UView::onMouseDown(local))
        return true;
    if (!client)
        return false;
    UDesktop* desktop = UDesktop::get();
    UWindow* window = asWindow(getWindow());
    // The view's window is made the active one while the client handles the press, and the window
    // that was active before is put back afterwards.
    UWindow* previous = desktop ? desktop->getActiveWindow() : nullptr;
    if (desktop && window)
        desktop->onWindowActivated(window, true);
    UController* controller = UController::get();
    const std::int32_t modifiers = controller ? controller->getModifiers() : 0;
    const bool handled = static_cast<IHostViewClient*>(client)->onMouseDown(local.x, local.y, modifiers) == 0;
    // The client may have closed the previous window during its call, so the desktop is asked
    // whether it still has that window before the pointer is used.
    if (desktop && previous && desktop->containsWindow(previous))
        desktop->onWindowActivated(previous, true);
    return handled;
}

bool UHostView::onKeyDown(UKeyCode& key)
{
    // The older interface takes a one-byte character, so only the low byte is passed: 0x00E9
    // arrives as 0xE9, but 0x20AC as 0xAC. The newer interface gets the full character.
    if (SharedRef<IEmbeddedViewOld> old{clientAs<IEmbeddedViewOld>()})
        if (old->onKeyDown(static_cast<char>(key.character & 0xFF), key.virtualKey, key.modifiers) == 0)
            return true;
    if (SharedRef<IEmbeddedView> current{clientAs<IEmbeddedView>()})
        if (current->onKeyDown(key.character, key.virtualKey, key.modifiers) == 0)
            return true;
    return false;
}

bool UHostView::onKeyUp(UKeyCode& key)
{
    // Releases need IEmbeddedViewOld2, while presses are content with IEmbeddedViewOld; a client
    // with only the first older interface gets presses but no releases this way.
    if (SharedRef<IEmbeddedViewOld2> old{clientAs<IEmbeddedViewOld2>()})
        if (old->onKeyUp(static_cast<char>(key.character & 0xFF), key.virtualKey, key.modifiers) == 0)
            return true;
    if (SharedRef<IEmbeddedView> current{clientAs<IEmbeddedView>()})
        if (current->onKeyUp(key.character, key.virtualKey, key.modifiers) == 0)
            return true;
    return false;
}

void UHostView::onFocusTaken()
{
    if (SharedRef<IEmbeddedViewOld2> old{clientAs<IEmbeddedViewOld2>()})
        old->setFocused(true);
    if (SharedRef<IEmbeddedView> current{clientAs<IEmbeddedView>()})
        current->setFocused(true);
}

void UHostView::onFocusLost()
{
    if (SharedRef<IEmbeddedViewOld2> old{clientAs<IEmbeddedViewOld2>()})
        old->setFocused(false);
    if (SharedRef<IEmbeddedView> current{clientAs<IEmbeddedView>()})
        current->setFocused(false);
}

void UHostView::notifyHook(std::uint32_t)
{
    if (SharedRef<IEmbeddedViewOld> old{clientAs<IEmbeddedViewOld>()})
        old->onIdle();
}

bool UHostView::sizeChanged(const Rect& oldBounds)
{
    // The base class runs first, and the frame is read after it. Both generations are given the
    // same rectangle, so a change made by the first call is seen by the second.
    UView::sizeChanged(oldBounds);
    Rect size = getFrame();
    if (SharedRef<IEmbeddedViewOld> old{clientAs<IEmbeddedViewOld>()})
        old->setViewSize(&size);
    if (SharedRef<IEmbeddedView> current{clientAs<IEmbeddedView>()})
        current->setViewSize(&size);
    return true;
}

bool UHostView::attached(UView* parent)
{
    // The client is attached to the native window before the base class completes the attachment;
    // detached runs the other way round, base class first.
    const HWND handle = windowHandleOf(*this);
    if (SharedRef<IEmbeddedViewOld> old{clientAs<IEmbeddedViewOld>()})
        old->attachToParent(handle);
    if (SharedRef<IEmbeddedView> current{clientAs<IEmbeddedView>()})
        current->attachToParent(handle, kPlatformType);
    return UView::attached(parent);
}

bool UHostView::detached(UView* parent)
{
    UView::detached(parent);
    if (SharedRef<IEmbeddedViewOld> old{clientAs<IEmbeddedViewOld>()})
        old->detachFromParent();
    if (SharedRef<IEmbeddedView> current{clientAs<IEmbeddedView>()})
        current->detachFromParent();
    return true;
}

std::int32_t UHostView::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isNamed("Wheel"))
    {
        const float distance = static_cast<float>(message->getInt("Distance"));
        // The two conventions are opposite: the client answers 0 for a wheel turn it used, and the
        // message then answers 1 for handled. An unused turn goes on to the newer interface and
        // finally answers 0.
        if (SharedRef<IEmbeddedViewOld> old{clientAs<IEmbeddedViewOld>()})
            if (old->onMouseWheel(distance) == 0)
                return 1;
        if (SharedRef<IEmbeddedView> current{clientAs<IEmbeddedView>()})
            if (current->onMouseWheel(distance) == 0)
                return 1;
        return 0;
    }
    if (message->isNamed("GetIHostViewClient2"))
    {
        IHostViewClient2* second = clientAs<IHostViewClient2>();
        if (!second)
            return 0;
        // The message holds its own reference (shared).
        message->setUnknown("Client", second);
        second->release();
        return 1;
    }
    return UView::receiveMessage(message);
}
