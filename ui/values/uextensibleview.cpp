/*
 * Shows a second view, built from a template, beside a base view while a bound value is above
 * zero. updateFrom calls extend or collapse; both place the two views, either inside the present
 * frame or by growing and shrinking the ancestors with it. The memory attributes carry sizes from
 * one to the other: the base's size before extending, the extension's first size and, with
 * kRememberExtension, its last size and state. storeAttributes and restoreAttributes pass the
 * remembered part on to a saved state. An optional separator bar comes from functions installed
 * for all extensible views.
 */
#include "ui/values/uextensibleview.h"

#include "base/fmessage.h"
#include "files/fattributes.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewtemplatebuilder.h"

#include <algorithm>
#include <vector>

namespace
{
// Shared by all extensible views. Until both its functions are installed, addSeparator adds no bar
// and the extension appears without one.
UExtensibleView::SeparatorMaker separatorMaker;

// The flags of the bar that the extensible view asks for.
constexpr std::uint32_t kBarStacked = 0x1;              // one view above the other
constexpr std::uint32_t kBarKeepsFirst = 0x8;           // made without moving the first view
constexpr std::uint32_t kBarKeepsSecond = 0x10;         // made without moving the second view
constexpr std::uint32_t kBarSecondKeepsSize = 0x20;     // the first view stretches
constexpr std::uint32_t kBarLive = 0x40;                // the views follow while dragged
constexpr std::uint32_t kBarThin = 0x100;               // 3 pixels, not drawn
constexpr std::uint32_t kBarResetOnDoubleClick = 0x800; // "Reset Position" on a double click

// Grows the view by (dw, dh) after its parent grew by as much as it could:
// meanwhile the view is kept out of its parent's attachment layout, so it
// grows by exactly what its ancestors achieved. Answers that growth.
Point growUpwards(UView* view, std::int32_t dw, std::int32_t dh)
{
    Point achieved(dw, dh);
    // The recursion resizes the topmost ancestor first and works back down. If 100 more pixels are
    // asked for and the top view achieves 60, each view below it is asked for 60.
    if (UView* parent = view->getParent())
    {
        const std::uint32_t attachment = view->getAttachment();
        view->setAttachment(0);
        achieved = growUpwards(parent, dw, dh);
        view->setAttachment(attachment);
    }
    Rect r = view->getFrame();
    const std::int32_t width = r.width();
    const std::int32_t height = r.height();
    r.right = r.left + std::max(width + achieved.x, 0);
    r.bottom = r.top + std::max(height + achieved.y, 0);
    view->setFrame(r, true);
    // Measured from the frame afterwards, not taken from the request, because setFrame may have
    // settled on another size.
    return Point(view->getFrame().width() - width, view->getFrame().height() - height);
}
} // namespace

UExtensibleView::UExtensibleView(const Rect& frame, UValue* value, std::int32_t style, UView* base,
                                 CmObject* givenController, const char16_t* name)
    : UView(frame), style(style), memory(new FAttributes), baseView(base), controller(givenController),
      templateName(name ? name : u"")
{
    if (controller)
        controller->addRef();
    if (baseView)
    {
        // An empty frame means the base view decides the size; one that has no size itself is
        // fitted to its content first.
        if (frame.isEmpty())
        {
            if (baseView->getFrame().isEmpty())
                baseView->sizeToFit(0, 0);
            const Rect size = baseView->getFrame();
            setFrame(Rect(frame.left, frame.top, frame.left + size.width(), frame.top + size.height()),
                     false);
        }
        Rect all;
        getSizeRect(all);
        baseView->setFrame(all, true);
        baseView->setAttachment(kAttachAll);
        // The view takes over the caller's reference to the base view, so it must release it when
        // the base cannot be added.
        if (!addView(baseView))
        {
            baseView->release();
            baseView = nullptr;
        }
    }
    // With a separator and without kRememberExtension, storeAttributes has nothing to write, so
    // such a view is not marked.
    if (!(style & kSeparator) || (style & kRememberExtension))
        setFlag(kStoresState, true);
    if (value)
    {
        boundValue = value;
        boundValue->addRef();
        boundValue->addDependent(this);
        // A value that is already positive sends no change to react to, so the first extension has
        // to happen here.
        if (boundValue->getValue() > 0)
        {
            extend();
            // Growing the window also grew this view; it keeps the frame
            // it was given.
            if (growsWindow() && !(style & kNoDefaultSize) && !frame.isEmpty())
                setFrame(frame, false);
        }
    }
}

UExtensibleView::UExtensibleView(const UExtensibleView& other)
    : UView(other), boundValue(other.boundValue), style(other.style), memory(new FAttributes),
      controller(other.controller), templateName(other.templateName)
{
    if (boundValue)
        boundValue->addRef();
    if (controller)
        controller->addRef();
    // The copy gets memory of its own, filled from the other's, so later sizes of one do not
    // affect the other.
    other.memory->storeAttributes(memory);
    if (other.baseView)
    {
        baseView = static_cast<UView*>(other.baseView->clone());
        // The other's base view may be sharing its space with an extension; the extension is not
        // cloned here, so the clone is given the whole area.
        Rect all;
        getSizeRect(all);
        baseView->setFrame(all, false);
        if (!addView(baseView))
        {
            baseView->release();
            baseView = nullptr;
        }
    }
}

UExtensibleView::~UExtensibleView()
{
    // The value goes first, so that no update from it can reach the view while the rest is
    // released.
    dropValue();
    if (controller)
        controller->release();
    memory->release();
}

void UExtensibleView::dropValue()
{
    if (!boundValue)
        return;
    boundValue->removeDependent(this);
    boundValue->release();
    boundValue = nullptr;
}

UView* UExtensibleView::getExtension() const
{
    // The extension is not stored but found by elimination: the first subview that is neither base
    // nor separator. Another subview added by hand would be taken for it.
    for (UView* view : getSubViews())
        if (view != baseView && view != separator)
            return view;
    return nullptr;
}

void UExtensibleView::setSeparatorMaker(const SeparatorMaker& maker)
{
    separatorMaker = maker;
}

void UExtensibleView::addSeparator(UView* extension)
{
    if (!separatorMaker.make || !separatorMaker.moveBy || !(style & (kLeft | kRight | kTop | kBottom)))
        return;
    std::uint32_t flags = (style & kFullSeparator) ? kBarLive : kBarLive | kBarThin;
    if (style & kInverse)
        flags |= kBarSecondKeepsSize;
    if (style & kResetSeparator)
        flags |= kBarResetOnDoubleClick;
    UView* first = baseView;
    UView* second = extension;
    // The sides are tested in the same order as in extend, so a style with several side bits puts
    // the bar on the side where the extension was laid out. The left or upper view is passed
    // first, and the flag names the base view as the one that must not move.
    if (style & kLeft)
    {
        first = extension;
        second = baseView;
        flags |= kBarKeepsSecond;
    }
    else if (style & kRight)
        flags |= kBarKeepsFirst;
    else if (style & kBottom)
        flags |= kBarStacked | kBarKeepsFirst;
    else
    {
        first = extension;
        second = baseView;
        flags |= kBarStacked | kBarKeepsSecond;
    }
    UView* bar = separatorMaker.make(first, second, flags);
    if (!bar)
        return;
    // The member is set only for a bar that really is a subview, since moves, messages and
    // collapse rely on it.
    if (addView(bar))
        separator = bar;
    else
        bar->release();
}

void UExtensibleView::growExtensionBy(std::int32_t delta)
{
    // The bar moving right or down grows the view before it and shrinks the
    // one after it.
    const bool extensionFirst = (style & (kLeft | kTop)) != 0;
    // To widen an extension on the right from 100 to 150, the bar moves by -50; for one on the
    // left it moves by 50. Without a bar nothing is resized.
    if (separator && delta != 0)
        separatorMaker.moveBy(separator, extensionFirst ? delta : -delta);
}

std::int32_t UExtensibleView::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Reset Position") && separator &&
        message->getObject("Separator") == separator)
    {
        std::int64_t defaultSize = 0;
        // Goes back to the size noted when the view was extended: with 120 noted and 200 now, the
        // extension grows by -80.
        if (UView* extension = getExtension();
            extension && memory->getInt64("defSize", defaultSize) && defaultSize > 0)
            growExtensionBy(static_cast<std::int32_t>(defaultSize) - alongAxis(extension->getFrame()));
        // A message from this view's own bar counts as handled even when there was nothing to
        // reset.
        return 1;
    }
    return UView::receiveMessage(message);
}

Point UExtensibleView::resizeWithAncestors(std::int32_t width, std::int32_t height)
{
    // Automatic layout is off while the frames change, because extend and collapse place the
    // subviews themselves afterwards.
    suspendAutoLayout(true, false);
    growUpwards(this, width - getWidth(), height - getHeight());
    suspendAutoLayout(false, false);
    return Point(getWidth(), getHeight());
}

void UExtensibleView::extend()
{
    checkThread();
    // The base must be the sole subview, so a call while already extended does nothing. updateFrom
    // relies on this, as it calls extend for each change to a positive value.
    if (!controller || !baseView || templateName.isEmpty() || countSubViews() != 1 ||
        getFirstSubView() != baseView)
        return;
    ViewTemplateBuilder* builder = ViewTemplateBuilder::get();
    UView* extension = builder ? builder->buildView(templateName.text16(), controller) : nullptr;
    if (!extension)
        return;
    const bool grow = growsWindow();
    // Noted before any frame changes, so that collapse can give the base this size back.
    if (!(style & kNoDefaultSize))
        memory->setInt64("baseDefSize", alongAxis(baseView->getFrame()));

    // Example for kRight with a view of 300 by 200 and an extension of 100 by 250. Growing, the
    // extension gets (300, 0, 400, 250), the base (0, 0, 300, 250), and the view is resized to 400
    // by 250. Not growing, they share the old area as (200, 0, 300, 200) and (0, 0, 200, 200),
    // provided kBaseMinimum is no more than 200.
    const std::int32_t W = getWidth();
    const std::int32_t H = getHeight();
    const std::int32_t w = extension->getFrame().width();
    const std::int32_t h = extension->getFrame().height();
    Rect e;
    Rect b(0, 0, W, H);
    std::uint32_t extensionSides = kAttachAll;
    std::uint32_t baseSides = kAttachAll;
    if (style & kLeft)
    {
        const std::int32_t m = std::max(H, h);
        // Without growing, the extension gives up width where needed so that kBaseMinimum is left
        // for the base. The other sides do the same along their own axis.
        e = grow ? Rect(0, 0, w, m) : Rect(0, 0, std::min(w, W - kBaseMinimum), H);
        b = grow ? Rect(w, 0, w + W, m) : Rect(e.right, 0, W, H);
        extensionSides = kAttachLeft | kAttachTop | kAttachBottom;
        baseSides = kAttachTop | kAttachRight | kAttachBottom;
    }
    else if (style & kRight)
    {
        const std::int32_t m = std::max(H, h);
        e = grow ? Rect(W, 0, W + w, m) : Rect(std::max(W - w, kBaseMinimum), 0, W, H);
        b = grow ? Rect(0, 0, W, m) : Rect(0, 0, e.left, H);
        extensionSides = kAttachTop | kAttachRight | kAttachBottom;
        baseSides = kAttachLeft | kAttachTop | kAttachBottom;
    }
    else if (style & kBottom)
    {
        const std::int32_t m = std::max(W, w);
        e = grow ? Rect(0, H, m, H + h) : Rect(0, std::max(H - h, kBaseMinimum), W, H);
        b = grow ? Rect(0, 0, m, H) : Rect(0, 0, W, e.top);
        extensionSides = kAttachLeft | kAttachRight | kAttachBottom;
        baseSides = kAttachLeft | kAttachTop | kAttachRight;
    }
    else if (style & kTop)
    {
        const std::int32_t m = std::max(W, w);
        e = grow ? Rect(0, 0, m, h) : Rect(0, 0, W, std::min(h, H - kBaseMinimum));
        b = grow ? Rect(0, h, m, h + H) : Rect(0, e.bottom, W, H);
        extensionSides = kAttachLeft | kAttachTop | kAttachRight;
        baseSides = kAttachLeft | kAttachRight | kAttachBottom;
    }
    if (grow)
        resizeWithAncestors(std::max(e.right, b.right), std::max(e.bottom, b.bottom));

    // Normally the base view follows the view and the extension keeps to its
    // side; inverted, the other way round.
    const bool inverted = (style & kInverse) && !(style & kSeparator);
    // With a separator kInverse acts through the bar's flag instead, so the attachments stay the
    // normal ones.
    baseView->setAttachment(inverted ? baseSides : kAttachAll);
    extension->setAttachment(inverted ? kAttachAll : extensionSides);
    baseView->setFrame(b, true);
    extension->setFrame(e, true);
    // On failure the built view's reference is released, and no separator, remembered size or
    // message follows.
    if (!addView(extension))
    {
        extension->release();
        return;
    }

    if (style & kSeparator)
        addSeparator(extension);

    // Measured after the separator was made, which may have taken room, and before a remembered
    // size is applied. "Reset Position" therefore returns to the default size and not to the
    // remembered one.
    memory->setInt64("defSize", alongAxis(extension->getFrame()));
    if (style & kRememberExtension)
    {
        std::int64_t lastSize = 0;
        // The size comes back by moving the bar, so it takes effect only with a separator. With
        // 150 remembered and 100 now, the extension grows by 50.
        if (memory->getInt64("lastExtendedSize", lastSize))
            growExtensionBy(static_cast<std::int32_t>(lastSize) - alongAxis(extension->getFrame()));
        if (FAttributes* state = memory->getAttributes("extendedAttributes"))
            extension->restoreState(state);
        // Both entries are used up here; the next collapse writes new ones.
        memory->removeAttribute("lastExtendedSize");
        memory->removeAttribute("extendedAttributes");
    }
    if (controller)
    {
        // Sent last, when the extension is in place, sized and restored, so the controller finds
        // it complete.
        FMessage message("View Added");
        message.setString("Template", templateName.text16());
        message.setObject("View", extension, false);
        controller->receiveMessage(&message);
    }
}

void UExtensibleView::collapse()
{
    checkThread();
    if (!baseView)
        return;
    // Held for the walk: the controller may release what it hears of.
    std::vector<UView*> dropped;
    // The views are gathered first because removeView changes the list that is being walked.
    for (UView* view : getSubViews())
        if (view != baseView)
            dropped.push_back(view);
    for (UView* view : dropped)
    {
        if (!removeView(view))
            continue;
        if (view == separator)
        {
            // The bar has no state to remember and the controller is not told of it, so it is
            // simply released.
            separator = nullptr;
            view->release();
            continue;
        }
        if (controller)
        {
            FMessage message("Reset State");
            message.setObject("Parent", view, false);
            controller->receiveMessage(&message);
        }
        if (style & kRememberExtension)
        {
            // The size and state are read before the release at the end of the loop, which may
            // destroy the view.
            memory->setInt64("lastExtendedSize", alongAxis(view->getFrame()));
            auto* state = new FAttributes;
            // replaceObject takes over the reference to the new attributes, so they are released
            // here only when they are not stored.
            if (view->storeState(state))
                memory->replaceObject("extendedAttributes", state, true);
            else
                state->release();
        }
        view->release();
    }
    // This size describes the extension just removed, so it must not outlive it.
    memory->removeAttribute("defSize");

    if (growsWindow())
    {
        const Rect base = baseView->getFrame();
        std::int32_t width = base.width();
        std::int32_t height = base.height();
        std::int64_t defaultSize = 0;
        // Only the size along the extension's axis goes back. If a base that was 300 wide was
        // stretched to 340 beside an extension on the right, it returns to 300 but keeps its
        // present height. With kNoDefaultSize it keeps both.
        if (!(style & kNoDefaultSize) && memory->getInt64("baseDefSize", defaultSize) && defaultSize > 0)
            (isHorizontal() ? width : height) = static_cast<std::int32_t>(defaultSize);
        resizeWithAncestors(width, height);
        baseView->setFrame(Rect(0, 0, width, height), true);
    }
    else
    {
        Rect all;
        getSizeRect(all);
        baseView->setFrame(all, true);
    }
    // extend may have tied the base to three sides only; alone again, it has to follow the view on
    // all four.
    baseView->setAttachment(kAttachAll);
}

void UExtensibleView::updateFrom(CmObject* changed, std::int32_t message)
{
    checkThread();
    if (!boundValue || changed != boundValue)
        return;
    if (message == UValue::kDestroyed)
    {
        boundValue->removeDependent(this);
        boundValue = nullptr;
        return;
    }
    if (message != UValue::kChanged)
        return;
    // A change from 1 to 2 has no effect, as extend refuses a view that is already extended.
    if (boundValue->getValue() > 0)
        extend();
    else if (isExtended())
        collapse();
}

bool UExtensibleView::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    UView* extension = getExtension();
    // Without a separator the two frames are the whole layout, so they are saved as they stand
    // while extended.
    if (!(style & kSeparator) && baseView && extension)
    {
        URect base(baseView->getFrame());
        URect extended(extension->getFrame());
        attributes->storeObject("BaseViewRect", &base);
        attributes->storeObject("ExtendedViewRect", &extended);
    }
    // Saved only while collapsed, because extend has by then removed the remembered entries from
    // memory.
    if ((style & kRememberExtension) && !extension)
    {
        std::int64_t size = 0;
        if (memory->getInt64("lastExtendedSize", size))
            attributes->setInt64("lastExtendedSize", size);
        if (FAttributes* state = memory->getAttributes("extendedAttributes"))
        {
            // The memory keeps its own reference, so the attributes being written need another one
            // to take over.
            state->addRef();
            attributes->replaceObject("extendedAttributes", state, true);
        }
    }
    return true;
}

bool UExtensibleView::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // Kept for the next extend; an extension that is already showing is not resized by these
    // entries.
    if (style & kRememberExtension)
    {
        std::int64_t size = 0;
        if (attributes->getInt64("lastExtendedSize", size))
            memory->setInt64("lastExtendedSize", size);
        if (FAttributes* state = attributes->getAttributes("extendedAttributes"))
        {
            state->addRef();
            memory->replaceObject("extendedAttributes", state, true);
        }
    }
    UView* extension = getExtension();
    URect base;
    URect extended;
    // Both frames must be readable and an extension must be showing, so a half restored layout
    // cannot arise.
    if (!(style & kSeparator) && baseView && extension && attributes->restoreObject("BaseViewRect", &base) &&
        attributes->restoreObject("ExtendedViewRect", &extended))
    {
        // Keeps automatic layout from moving either view while the two saved frames are put back.
        suspendAutoLayout(true, false);
        baseView->setFrame(base, true);
        extension->setFrame(extended, true);
        suspendAutoLayout(false, false);
    }
    return true;
}
