/*
 * Builds a form by moving a cursor through an area. The add functions settle the size, take a
 * rectangle at the cursor, create the view and pass it to adopt, which gives it to the target if
 * there is one. Placing uses the current line height, so that has to be set before an item is
 * placed, and it then also decides how far the next newLine goes. Vertical moves end in
 * setAlignment, which puts x back at the start of the line for the current mode.
 */
#include "ui/values/uformlayouter.h"

#include "ui/graphics/textmeasure.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uframe.h"
#include "ui/values/ulistbox.h"
#include "ui/values/ustringlistvalue.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kControlHeightMetric = UScheme::kButtonHeight;
constexpr std::int32_t kControlWidthMetric = UScheme::kButtonWidth;
constexpr std::int32_t kTextLineMetric = 3;
// The list box of a form: its own selection value, a list with style bits
// of the form's kind.
constexpr std::uint32_t kFormListStyle = 0x200010;

// One maker serves all layouters.
UFormLayouter::ControlMaker controlMaker = nullptr;
} // namespace

UFormLayouter::ControlMaker UFormLayouter::setControlMaker(ControlMaker maker)
{
    // The former maker is returned so that a caller can put it back later.
    const ControlMaker before = controlMaker;
    controlMaker = maker;
    return before;
}

UFormLayouter::UFormLayouter(const Rect& area) : area(area)
{
    reset();
}

// The area starts at 0,0, not at the target's own position, because the views made are placed
// inside the target. A null target gives an empty area.
UFormLayouter::UFormLayouter(UView* target)
    : area(0, 0, target ? target->getWidth() : 0, target ? target->getHeight() : 0), target(target)
{
    reset();
}

std::int32_t UFormLayouter::metric(std::int32_t index) const
{
    // Without a target the active scheme supplies the metrics; without any scheme they are 0, and
    // spacing and line heights collapse.
    UScheme* scheme = target ? target->getScheme() : UScheme::getActive(UScheme::getCurrent());
    return scheme ? scheme->getMetric(index) : 0;
}

void UFormLayouter::reset()
{
    // Spacing comes first because both cursor coordinates are offset by it.
    spacing = metric(UScheme::kMargin);
    x = area.left + spacing;
    y = area.top + spacing;
    lineHeight = metric(kTextLineMetric);
    mode = kLeft;
}

void UFormLayouter::setAlignment(std::uint16_t newMode)
{
    // Moves x even when the mode stays the same; the line moves depend on this to return to the
    // line's start. An unknown mode returns before anything changes.
    switch (newMode)
    {
    case kCentre:
    case kEqualGaps:
        x = area.left + (area.right - area.left) / 2;
        break;
    case kLeft:
        x = area.left + spacing;
        break;
    case kRight:
        x = area.right - spacing;
        break;
    default:
        return;
    }
    mode = newMode;
}

void UFormLayouter::newLine()
{
    y += spacing + lineHeight;
    setAlignment(mode);
}

void UFormLayouter::previousLine()
{
    // Undoes newLine only while spacing and line height are what they were then, since both use
    // the current values.
    y -= spacing + lineHeight;
    setAlignment(mode);
}

void UFormLayouter::halfLineDown()
{
    y += (spacing + lineHeight) / 2;
    setAlignment(mode);
}

void UFormLayouter::halfLineUp()
{
    // Dividing by -2 rounds toward zero, so this exactly reverses halfLineDown: a step of 29 gives
    // 14 down and 14 up.
    y += (spacing + lineHeight) / -2;
    setAlignment(mode);
}

void UFormLayouter::moveDown(std::int32_t d)
{
    y += d;
    setAlignment(mode);
}

void UFormLayouter::moveUp(std::int32_t d)
{
    y -= d;
    setAlignment(mode);
}

void UFormLayouter::moveToTop()
{
    y = area.top + spacing;
    setAlignment(mode);
}

void UFormLayouter::startBottomSection(std::int32_t h)
{
    // Keeps the end of the upper content, which getFreeArea needs once y has jumped to the foot.
    bottomStart = y;
    // With the area's bottom at 300, spacing 8 and h 40, y becomes 252, and a block 40 high ends
    // one spacing above the foot.
    y = area.bottom - spacing - (h == -1 ? lineHeight : h);
    setAlignment(mode);
}

void UFormLayouter::placeItem(std::int32_t w, Rect& out)
{
    // Left and right modes move x past the item, ready for the next one. The centred modes leave x
    // alone, so several items on one line need placeGroup. There w is halved in integers: 51 gives
    // 25 on each side.
    switch (mode)
    {
    case kLeft:
        out = Rect(x, y, x + w, y + lineHeight);
        x += w + spacing;
        break;
    case kRight:
        out = Rect(x - w, y, x, y + lineHeight);
        x -= w + spacing;
        break;
    default:
        out = Rect(x - w / 2, y, x + w / 2, y + lineHeight);
        break;
    }
}

void UFormLayouter::takeRestOfLine(Rect& out)
{
    // Leaves x at the opposite margin, so the line is used up. In the centred modes out is not
    // written.
    if (mode == kLeft)
    {
        out = Rect(x, y, area.right - spacing, y + lineHeight);
        x = area.right - spacing;
    }
    else if (mode == kRight)
    {
        out = Rect(area.left + spacing, y, x, y + lineHeight);
        x = area.left + spacing;
    }
}

void UFormLayouter::placeGroup(std::int32_t w, std::vector<Rect>& out, std::int32_t n)
{
    out.clear();
    if (n <= 0)
        return;
    // Goes through placeItem, so x moves on as for single items. In right mode the first rectangle
    // is the rightmost.
    if (mode == kLeft || mode == kRight)
    {
        out.resize(n);
        for (Rect& r : out)
            placeItem(w, r);
        return;
    }
    std::int32_t c;
    std::int32_t advance;
    if (mode == kCentre)
    {
        // Centres the items and the gaps between them on x. With x 200, w 60, n 3 and spacing 8,
        // the first starts at 200 - 90 - 8 = 102 and the last ends at 298.
        c = x - w * n / 2 - (n - 1) * spacing / 2;
        advance = w + spacing;
    }
    else
    {
        // There is one gap more than items, as both edges get one. An area from 0 to 400 with
        // three items of 80 has gaps of 40 and starts at 40, 160 and 280.
        const std::int32_t gap = (area.right - w * n - area.left) / (n + 1);
        c = area.left + gap;
        advance = w + gap;
    }
    for (std::int32_t k = 0; k < n; ++k, c += advance)
        out.push_back(Rect(c, y, c + w, y + lineHeight));
}

void UFormLayouter::getFreeArea(Rect& out) const
{
    // A negative bottomStart means no bottom section was begun, and the free area runs from the
    // cursor to the foot. Otherwise it lies between the saved y and the bottom block, so y must
    // still be at the top of that block when this is called.
    if (bottomStart < 0)
        out = Rect(area.left + spacing, y, area.right - spacing, area.bottom - spacing);
    else
        out = Rect(area.left + spacing, bottomStart, area.right - spacing, y - spacing);
}

void UFormLayouter::addFullWidthRow(std::int32_t h, Rect& out)
{
    placeItem(area.right - 2 * spacing - area.left, out);
    // placeItem made the row as high as a text line or control; h replaces that without changing
    // lineHeight.
    out.bottom = out.top + h;
    y += h + spacing;
}

void UFormLayouter::adopt(UView* view, std::uint32_t attachment)
{
    // Set before the view joins the target, so it arrives with its attachment in place. 0 keeps
    // the view's own.
    if (attachment)
        view->setAttachment(attachment);
    if (target)
        target->addView(view);
}

UFrame* UFormLayouter::addFrame(std::int32_t w, std::int32_t h, std::int32_t styleCode, const char16_t* title)
{
    Rect r;
    placeItem(w, r);
    r.bottom = r.top + h;
    auto* frame = new UFrame(r, styleCode, title);
    adopt(frame, 0);
    y += h + spacing;
    return frame;
}

UFrame* UFormLayouter::addFrameFullWidth(std::int32_t h, std::int32_t styleCode, const char16_t* title)
{
    return addFrame(area.width() - 2 * spacing, h, styleCode, title);
}

UView* UFormLayouter::placeControl(std::int32_t w, std::int32_t height, ControlRequest request,
                                   std::uint32_t attach)
{
    // Must come before placeItem, which takes the rectangle's height from it.
    lineHeight = height;
    // The request is a copy, so filling in its rectangle does not touch the caller's.
    placeItem(w, request.rect);
    UView* view = controlMaker ? controlMaker(request) : nullptr;
    if (view)
        adopt(view, attach);
    return view;
}

UView* UFormLayouter::addLabel(std::int32_t w, const char16_t* text, std::uint32_t attach)
{
    ControlRequest request{ControlKind::kLabel, Rect(), text};
    // Text is centred only in the two centred modes.
    request.alignLeft = mode == kLeft || mode == kRight;
    return placeControl(w, metric(kTextLineMetric), request, attach);
}

UView* UFormLayouter::addLabelFitted(const char16_t* text, std::uint32_t attach)
{
    UScheme* scheme = target ? target->getScheme() : UScheme::getActive(UScheme::getCurrent());
    // Null text or a missing scheme measures as 0 and falls back to the area's width below.
    std::int32_t w = scheme && text ? measureStringWidth(scheme->getFont(UScheme::kLabelFont), text) : 0;
    if (w <= 0)
        w = area.width();
    return addLabel(w, text, attach);
}

UView* UFormLayouter::addStandardControl(std::int32_t w, const char16_t* title, std::uint32_t attach,
                                         std::uint32_t style)
{
    lineHeight = metric(kControlHeightMetric);
    Rect r;
    // The cursor moves before the button is made, so the layout is the same when the scheme
    // creates none.
    placeItem(w, r);
    UScheme* scheme = target ? target->getScheme() : UScheme::getActive(UScheme::getCurrent());
    UView* view =
        scheme ? scheme->createStandardControl(UScheme::kPushButton, r, style, nullptr, title) : nullptr;
    if (view)
        adopt(view, attach);
    return view;
}

UView* UFormLayouter::addStandardControlDefault(const char16_t* title, std::uint32_t attach,
                                                std::uint32_t style)
{
    return addStandardControl(metric(kControlWidthMetric), title, attach, style);
}

UView* UFormLayouter::addTextEdit(std::int32_t w, std::int32_t displayWidth, const char16_t* title,
                                  const char16_t* text, std::uint32_t attach)
{
    ControlRequest request{ControlKind::kTextEdit, Rect(), text, title};
    request.displayWidth = displayWidth;
    UView* view = placeControl(w, metric(kTextLineMetric), request, attach);
    newLine();
    return view;
}

UView* UFormLayouter::addTextEditFullWidth(std::int32_t displayWidth, const char16_t* title,
                                           const char16_t* text, std::uint32_t attach)
{
    return addTextEdit(area.width() - 2 * spacing, displayWidth, title, text, attach);
}

UListBox* UFormLayouter::addListBox(std::int32_t w, std::int32_t h)
{
    Rect r;
    placeItem(w, r);
    r.bottom = r.top + h;
    auto* choices = new UStringListValue;
    auto* list = new UListBox(r, choices, nullptr, kFormListStyle);
    // The creating reference is dropped only after the list box has been built on the value;
    // releasing it earlier could destroy it.
    choices->release();
    adopt(list, 0);
    y += h + spacing;
    return list;
}

UListBox* UFormLayouter::addListBoxFullWidth(std::int32_t h)
{
    return addListBox(area.width() - 2 * spacing, h);
}

UView* UFormLayouter::addSeparator()
{
    // With spacing 8 and y at 100, the line takes 104 to 108 and y ends at 116. x is not used or
    // moved, as the line ignores the margins.
    y += spacing / 2;
    ControlRequest request{ControlKind::kSeparator, Rect(area.left, y, area.right, y + spacing / 2)};
    UView* view = controlMaker ? controlMaker(request) : nullptr;
    if (view)
        adopt(view, 0);
    y += spacing + spacing / 2;
    return view;
}

std::int32_t equalizeWidths(const std::vector<UView*>& views, UView* parent, std::int32_t minimumWidth)
{
    // The widest must be known before any view is resized, hence two passes. Widths 50 and 80 with
    // a minimum of 60 give 80. The views must not be null.
    std::int32_t width = minimumWidth;
    for (UView* view : views)
        width = std::max(width, view->getFrame().width());
    // Starting at 0 makes 0 the answer for an empty list.
    std::int32_t farRight = 0;
    for (UView* view : views)
    {
        Rect r = view->getFrame();
        if (r.width() != width)
        {
            // The left edge stays; only the right one moves.
            r.right = r.left + width;
            view->setFrame(r, false);
        }
        farRight = std::max(farRight, r.right);
        if (parent)
            parent->addView(view);
    }
    return farRight;
}
