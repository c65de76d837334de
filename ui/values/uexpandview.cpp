/*
 * Switches a view between its bare header and the header with an extension below it. setExpanded
 * does the work: the click handling, the start style, the sibling walks and the bound value all
 * end there. It builds or reuses the extension, attaches or detaches it, sets the height and then
 * writes the new state to the bound value. That write can come back through updateFrom, which does
 * nothing once value and state agree. References matter throughout: the view holds one to the
 * extension, and a second one exists while the extension is attached.
 */
#include "ui/values/uexpandview.h"

#include "base/cmarray.h"
#include "base/fmessage.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"
#include "ui/values/viewtemplatebuilder.h"

namespace
{
// Where the title stands in the header.
const Rect kTitleRect(5, 0, 40, 20);
} // namespace

UExpandView::UExpandView(const Rect& frame, std::int32_t style, const char16_t* title, UValue* value)
    : UView(frame, title), style(style), headerHeight(frame.height()), boundValue(value)
{
    if (boundValue)
    {
        boundValue->addRef();
        boundValue->addDependent(this);
    }
}

UExpandView::UExpandView(const UExpandView& other)
    : UView(other), style(other.style), expanded(other.expanded), headerHeight(other.headerHeight),
      extension(other.extension), controller(other.controller), templateName(other.templateName),
      name(other.name), boundValue(other.boundValue)
{
    if (extension)
        extension->addRef();
    if (controller)
        controller->addRef();
    if (boundValue)
        boundValue->addRef();
}

UExpandView::~UExpandView()
{
    dropValue();
    if (extension)
        extension->release();
    if (controller)
        controller->release();
}

void UExpandView::dropValue()
{
    if (!boundValue)
        return;
    // The dependence ends first, because the release may destroy the value.
    boundValue->removeDependent(this);
    boundValue->release();
    boundValue = nullptr;
}

void UExpandView::setTemplate(const char16_t* newTemplate, CmObject* newController)
{
    checkThread();
    // The first call wins: a later template or controller is ignored, not swapped in.
    if (!templateName.isEmpty() || controller)
        return;
    templateName.assign16(newTemplate ? newTemplate : u"");
    controller = newController;
    if (controller)
        controller->addRef();
    if (style & kStartExpand)
        setExpanded(true);
}

void UExpandView::setExtension(UView* view)
{
    checkThread();
    if (extension || !view)
        return;
    extension = view;
    extension->addRef();
    if (style & kStartExpand)
        setExpanded(true);
}

void UExpandView::setHeight(std::int32_t height)
{
    Rect r = frame;
    r.bottom = r.top + height;
    // Going through the parent lets nested expand views grow together: if this view is the
    // extension of an expanded UExpandView, that one's setSubViewFrame adjusts its own height in
    // turn.
    if (parent)
        parent->setSubViewFrame(this, r, true);
    else
        setFrame(r, true);
}

bool UExpandView::setExpanded(bool state)
{
    checkThread();
    // Asking for the present state succeeds without any effect, which also stops repeated calls
    // that arrive through the bound value.
    if (state == expanded)
        return true;
    if (!state)
    {
        if (!extension)
            return false;
        // Gives back the reference taken for the attachment; the view's own reference still keeps
        // the extension alive.
        if (extension->getParent() == this && removeView(extension))
            extension->release();
        if (!(style & kStaticExpand))
        {
            // The member is cleared before the controller hears the message, so getExtension
            // already answers null then, while the local pointer keeps the extension alive until
            // the message has been handled.
            UView* dropped = extension;
            extension = nullptr;
            if (controller)
            {
                FMessage message("Reset State");
                message.setObject("Parent", this, false);
                controller->receiveMessage(&message);
            }
            dropped->release();
        }
        setHeight(headerHeight);
    }
    else
    {
        // A kStaticExpand extension is still here from the last time and is shown again; otherwise
        // the template is built anew.
        if (!extension && controller)
            if (ViewTemplateBuilder* builder = ViewTemplateBuilder::get())
                extension = builder->buildView(templateName.text16(), controller);
        if (!extension)
            return false;
        // Moves the extension to the left edge just below the header and stretches it to the
        // view's width. With a header of 20 and a view 200 wide, a frame from (10, 5) to (110, 85)
        // becomes (0, 20) to (200, 100), and the view's height 100.
        Rect r = extension->getFrame();
        r.offset(-r.left, headerHeight - r.top);
        r.right = getWidth();
        extension->setFrame(r, true);
        // This reference is for the attachment, beside the one the view holds itself; it is taken
        // back if the view cannot be added.
        extension->addRef();
        if (!addView(extension))
            extension->release();
        setHeight(headerHeight + r.height());
    }
    invalidate();
    // Must be set before the value is edited: updateFrom compares the two, and with the old state
    // it would call setExpanded again.
    expanded = state;
    if (boundValue)
        boundValue->editIntValue(state ? 1 : 0);
    return true;
}

UView* UExpandView::findAwareParent() const
{
    for (UView* v = parent; v; v = v->getParent())
    {
        FMessage message("UExpandViewAware");
        if (v->receiveMessage(&message) == 1)
            return v;
    }
    return nullptr;
}

void UExpandView::collectSiblings(std::vector<UExpandView*>& out)
{
    // Without an aware ancestor the list stays empty, which the callers take as a view that stands
    // alone. Otherwise this view is in the list too, and the caller must release what it gets.
    UView* aware = findAwareParent();
    if (!aware)
        return;
    CmArray found;
    aware->collectSubViewsOfClass("UExpandView", found, true);
    for (std::int32_t k = 0; k < found.count(); ++k)
        if (auto* view = dynamic_cast<UExpandView*>(found.at(k)))
        {
            // Collapsing one view may release the extension that holds
            // another: each is held for the walk.
            view->addRef();
            out.push_back(view);
        }
}

void UExpandView::expandAll(bool state)
{
    checkThread();
    std::vector<UExpandView*> views;
    collectSiblings(views);
    if (views.empty())
        setExpanded(state);
    for (UExpandView* view : views)
    {
        view->setExpanded(state);
        view->release();
    }
}

void UExpandView::expandExclusive()
{
    checkThread();
    std::vector<UExpandView*> views;
    collectSiblings(views);
    if (views.empty())
        setExpanded(true);
    for (UExpandView* view : views)
    {
        // The views are switched in tree order, so a sibling may collapse before or after this one
        // expands.
        view->setExpanded(view == this);
        view->release();
    }
}

bool UExpandView::hasSiblings()
{
    std::vector<UExpandView*> views;
    collectSiblings(views);
    for (UExpandView* view : views)
        view->release();
    return views.size() > 1;
}

void UExpandView::toggleByClick(bool state)
{
    const std::int32_t modifiers = ViewDesktop::get().getModifiers();
    // Control overrides Alt. A plain click that closes an expanded view falls to the last branch
    // and leaves the siblings as they are.
    if (!(modifiers & UKeyCode::kControl) && (modifiers & UKeyCode::kAlt))
        expandAll(state);
    else if (!(modifiers & UKeyCode::kControl) && state)
        expandExclusive();
    else
        setExpanded(state);
}

void UExpandView::updateFrom(CmObject* changed, std::int32_t message)
{
    checkThread();
    if (!boundValue || changed != boundValue)
        return;
    if (message == UValue::kDestroyed)
    {
        // The value is already being destroyed, so its pointer is dropped without a release and
        // dropValue later finds nothing to do.
        boundValue->removeDependent(this);
        boundValue = nullptr;
        return;
    }
    if (message == UValue::kChanged && (boundValue->getValue() != 0) != expanded)
        setExpanded(boundValue->getValue() != 0);
}

bool UExpandView::onMouseDown(Point& local)
{
    // Subviews get the click first; only what they leave, and only above headerHeight, can toggle
    // the view.
    if (UView::onMouseDown(local))
        return true;
    if (ViewDesktop::get().getFocusView() || !(style & kTitleExpand) || local.y >= headerHeight)
        return false;
    toggleByClick(!expanded);
    return true;
}

bool UExpandView::containsView(UView* view)
{
    if (UView::containsView(view))
        return true;
    // A collapsed kStaticExpand extension has no parent, so the base class cannot find it. It and
    // its descendants still count as contained.
    return extension && view && !extension->getParent() &&
           (view == extension || view->isDescendantOf(extension));
}

bool UExpandView::setSubViewFrame(UView* child, const Rect& rect, bool redraw)
{
    if (!UView::setSubViewFrame(child, rect, redraw))
        return false;
    // An extension that changes its height while shown takes this view's height along. While
    // setExpanded is still attaching it, expanded is false and this is skipped.
    if (child && child == extension && expanded)
        setHeight(headerHeight + extension->getFrame().height());
    return true;
}

bool UExpandView::drawContent(Rect& update)
{
    if ((style & kTitle) && !getTitle().isEmpty())
        if (UScheme* scheme = getScheme())
        {
            UDrawPort port(this);
            UFont font = scheme->getFont(UScheme::kLabelFont);
            font.setColor(scheme->getColor(UScheme::kLabelColor));
            port.setFont(font);
            port.drawStringInRect(getTitle().text16(), kTitleRect, UDrawDevice::kAlignLeft, 0);
        }
    return UView::drawContent(update);
}
