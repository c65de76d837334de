/*
 * Keeps a window over a view for transient marks and tracks which area has to be repainted. show()
 * makes the platform window and starts observing the owner view and its scroll view; a size change
 * then runs sizeCheck through updateFrom, at once and again by a posted message. Drawing passes
 * from drawBackground to drawOverlay, which subclasses fill in. UOverlayPainter's draw methods
 * gather a dirty rect that flush repaints by mode, and UOverlayDrawing keeps one counted reference
 * on the object it shows.
 */
#include "ui/shell/uoverlaywindow.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/sharedref.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/iplatformwindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/udesktop.h"

#include <utility>

namespace
{
// Style bits the overlay takes from its owner's window and passes on.
constexpr std::uint32_t kInheritedStyle = 0x80000 | 0x100000;
constexpr std::int32_t kLabelFont = 5;
constexpr std::int32_t kLabelMargin = 5;
constexpr std::int32_t kLabelOffsetX = 15;
constexpr std::int32_t kLabelOffsetY = 2;
// The message that a content sends to its dependents when it dies.
constexpr std::int32_t kDying = 2;

// A free function, so that the constructor can call it before the base class exists. Without an
// owner the rect stays as Rect's default constructor leaves it.
Rect ownerRect(UView* owner)
{
    Rect rect;
    if (owner)
        owner->getVisibleRect(rect);
    return rect;
}
} // namespace

// ---- UOverlayWindow ----

UOverlayWindow::UOverlayWindow(UView* owner, std::uint32_t styleFlags)
    : UWindow(ownerRect(owner), styleFlags, nullptr), ownerView(owner), followsView(true)
{
    // The base class was given the rect in the owner's coordinates; this moves it to window
    // coordinates. For a view at (20, 30) in its window, (0, 0, 100, 50) becomes (20, 30, 120,
    // 80).
    sizeCheck(false);
}

// The owner stays null here, so observe(true) registers nothing and sizeCheck returns at once: the
// frame changes only when someone sets it.
UOverlayWindow::UOverlayWindow(const Rect& frame, std::uint32_t styleFlags, bool follows)
    : UWindow(frame, styleFlags, nullptr), followsView(follows)
{
}

UOverlayWindow::~UOverlayWindow()
{
    // A posted size check may still be waiting for this object. The casts must match those in
    // updateFrom, because the messenger is given the address of the IDependent base, which can
    // differ from this.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(static_cast<FUnknown*>(static_cast<IDependent*>(this)));
    if (UDesktop* desktop = UDesktop::get(); desktop && desktop->containsWindow(this))
        desktop->removeWindow(this);
    observe(false);
}

// The observing flag pairs one registration with one removal, so repeated calls in the same
// direction do nothing. Switching off uses the owner view, which must still exist then.
void UOverlayWindow::observe(bool on)
{
    if (on == observing)
        return;
    auto* self = static_cast<IDependent*>(this);
    if (on && ownerView)
    {
        // Remembered, because the removal must reach this same scroll view even if the owner has
        // another one by then.
        observedScrollView = ownerView->getScrollView();
        if (observedScrollView)
            observedScrollView->addDependent(self);
        ownerView->addDependent(self);
        observing = true;
    }
    else if (!on)
    {
        if (observedScrollView)
            observedScrollView->removeDependent(self);
        if (ownerView)
            ownerView->removeDependent(self);
        observedScrollView = nullptr;
        observing = false;
    }
}

bool UOverlayWindow::show()
{
    UWindow* ownerWindow = ownerView ? asWindow(ownerView->getWindow()) : nullptr;
    // Only the two inherited bits are replaced: own flags 0x80001 with an owner at 0x100000 give
    // 0x100001. This comes before the platform window is made, as the factory is handed this
    // window.
    if (ownerWindow)
        setStyleFlags((getStyleFlags() & ~kInheritedStyle) | (ownerWindow->getStyleFlags() & kInheritedStyle));
    if (!getPlatformWindow())
    {
        // Made on the first show and kept for later ones. If it fails, show returns before
        // anything is observed.
        IPlatformWindow* created = createPlatformWindow(this, ownerWindow ? ownerWindow->getPlatformHandle() : nullptr);
        if (!created)
            return false;
        setPlatformWindow(created);
        created->setOpacity(getOpacity());
        created->release();
    }
    observe(true);
    return UWindow::show();
}

std::int32_t UOverlayWindow::receiveMessage(FMessage* message)
{
    if (message && message->isNamed(kSizeCheckMessage))
    {
        sizeCheck(true);
        return 1;
    }
    return 0;
}

void UOverlayWindow::updateFrom(CmObject* /*changed*/, std::int32_t message)
{
    if (message != UView::kSizeChanged)
        return;
    // The second check, run when the message arrives, picks up geometry that still changes after
    // this notification.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->post(static_cast<FUnknown*>(static_cast<IDependent*>(this)), new FMessage(kSizeCheckMessage));
    sizeCheck(true);
}

// The argument is ignored; both values take the same path.
void UOverlayWindow::sizeCheck(bool)
{
    if (!ownerView)
        return;
    Rect visible = ownerRect(ownerView);
    // The visible rect is in the owner's coordinates: the overlay's frame is
    // in its window's.
    Point origin(visible.left, visible.top);
    ownerView->localToWindow(origin);
    // The origin's movement is the shift between the two coordinate systems. With visible.left 10
    // in a view at x 200, origin.x becomes 210 and the rect moves by 200.
    visible.offset(origin.x - visible.left, origin.y - visible.top);
    const Rect old = getFrame();
    // Ends the repeated check quietly when the first one has already set the frame, so sizeChanged
    // runs only for a real change.
    if (visible == old)
        return;
    setFrame(visible, true);
    sizeChanged(old);
}

bool UOverlayWindow::drawBackground(Rect& update)
{
    UDrawPort port(this);
    drawOverlay(port, update);
    return true;
}

void UOverlayWindow::drawOverlay(UDrawPort&, const Rect&) {}

bool UOverlayWindow::activateOverlay()
{
    onActivate(true);
    return true;
}

// ---- UOverlayPainter ----

UDrawPort* UOverlayPainter::createPort(UView* view)
{
    return view ? new UDrawPort(view) : nullptr;
}

// In overlay mode rects are stored after the port's transform, which flush undoes with
// windowToLocal; in the other modes they stay as given. The first rect replaces the empty one, so
// the empty rect's position can't enter the union.
void UOverlayPainter::addDirtyRect(UDrawPort& port, const Rect& rect)
{
    Rect added = rect;
    if (mode == kOverlay)
        port.getTransform().transformRect(added);
    if (dirtyRect.isEmpty())
        static_cast<Rect&>(dirtyRect) = added;
    else
        dirtyRect.join(added);
}

void UOverlayPainter::flush(UView* view, bool flag)
{
    if (dirtyRect.isEmpty())
        return;
    Rect rect = dirtyRect;
    if (mode == kOverlay && view)
    {
        // The window's origin seen from the view is the shift back: for a view at (20, 30) it is
        // (-20, -30), and a dirty corner at (25, 40) becomes (5, 10).
        Point offset(0, 0);
        view->windowToLocal(offset);
        rect.offset(offset.x, offset.y);
    }
    repaint(rect, view, flag);
    static_cast<Rect&>(dirtyRect) = Rect();
}

// The flag counts in two modes only: kInvalidate then invalidates the view's window too, and
// kRedraw redraws at once instead of invalidating. A null view repaints nothing.
void UOverlayPainter::repaint(const Rect& rect, UView* view, bool flag)
{
    Rect area = rect;
    switch (mode)
    {
    case kOverlay:
        if (overlay && view)
        {
            SharedRef<UDrawPort> port(createPort(view));
            overlay->drawOverlay(*port, area);
        }
        break;
    case kInvalidate:
        if (view)
        {
            view->invalidRect(area);
            if (flag)
                if (UView* window = view->getWindow())
                    window->invalidate();
        }
        break;
    case kRedraw:
        if (view)
        {
            if (flag)
                view->redrawRect(area);
            else
                view->invalidRect(area);
        }
        break;
    case kInvert:
        if (view)
        {
            SharedRef<UDrawPort> port(createPort(view));
            port->invertRect(area);
        }
        break;
    }
}

void UOverlayPainter::drawFrame(UDrawPort& port, const Rect& rect)
{
    if (mode == kOverlay)
        port.frameRect(rect);
    else
        port.invertRect(rect);
    addDirtyRect(port, rect);
}

void UOverlayPainter::drawBox(UDrawPort& port, const Rect& rect)
{
    if (mode != kOverlay)
    {
        port.invertRect(rect);
        addDirtyRect(port, rect);
        return;
    }
    // The white fill is one unit wider on each side, so it shows as a light edge beside the black
    // one: a rect from 10 to 12 gets white from 9 to 13. The wider rect is therefore the dirty
    // one.
    Rect widened = rect;
    widened.left -= 1;
    widened.right += 1;
    UBrush white(UColor::standard(UColor::kWhite));
    white.alpha = 0.8f;
    port.setBrush(white);
    port.fillRect(widened);
    UBrush black(UColor::standard(UColor::kBlack));
    black.alpha = 0.7f;
    port.setBrush(black);
    port.fillRect(rect);
    addDirtyRect(port, widened);
}

void UOverlayPainter::drawLabel(UDrawPort& port, UView* view, const char16_t* text, const Point& point)
{
    if (!text)
        return;
    UScheme* scheme = view ? view->getScheme() : nullptr;
    if (scheme)
    {
        // The font has to be set before the text is measured below. Without a scheme the port
        // keeps its current font.
        UFont font(scheme->getFont(kLabelFont));
        font.setColor(UColor::standard(UColor::kBlack));
        port.setFont(font);
    }
    Rect box;
    port.getStringExtent(text, box);
    box.left -= kLabelMargin;
    box.right += kLabelMargin;
    // For the point (100, 200) and an extent of (0, 0, 40, 12), the margins give (-5, 0, 45, 12)
    // and the shift puts the box at (115, 214, 165, 226).
    box.offset(point.x + kLabelOffsetX - box.left, point.y + box.height() + kLabelOffsetY - box.top);
    port.setBrush(UBrush(UColor::standard(UColor::kWhite)));
    port.fillRect(box);
    port.setPen(UPen(UColor::standard(UColor::kBlack)));
    port.frameRect(box);
    // Alignment 0 centres.
    port.drawStringInRect(text, box, 0, 0);
    addDirtyRect(port, box);
}

// ---- UOverlayDrawing ----

UOverlayDrawing::UOverlayDrawing(const UOverlayDrawing& other)
    : CmObject(other), rect(other.rect), visible(other.visible)
{
    // The content member is still null here, so the copy takes its own reference and registers
    // itself as a dependent.
    setContent(other.content);
}

UOverlayDrawing::~UOverlayDrawing()
{
    setContent(nullptr);
}

void UOverlayDrawing::observe(CmObject* object, bool on)
{
    if (!object)
        return;
    if (on)
        object->addDependent(static_cast<IDependent*>(this));
    else
        object->removeDependent(static_cast<IDependent*>(this));
}

void UOverlayDrawing::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed == content && message == kDying)
    {
        // No release here: the object is already dying, so the pointer is just dropped.
        observe(content, false);
        content = nullptr;
    }
}

void UOverlayDrawing::setContent(CmObject* object)
{
    if (object == content)
        return;
    // The new object is counted before the old one is let go, as the old one may hold the last
    // other reference to it.
    if (object)
        object->addRef();
    if (CmObject* old = std::exchange(content, nullptr))
    {
        observe(old, false);
        UWindow* window = asWindow(old);
        // A window held by this drawing alone is cancelled: its close gives
        // up the last reference, this drawing's.
        const bool lastReference = window && window->addRef() == 2;
        // Takes back the probing reference: a count of 1 went to 2 and returns to 1 before the
        // window is cancelled or released.
        if (window)
            window->release();
        if (lastReference)
            window->cancel();
        else
            old->release();
    }
    content = object;
    observe(content, true);
}
