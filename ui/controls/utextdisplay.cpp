/*
 * Shows a value as text in a field, with an optional title beside it. The frame covers both parts,
 * while the bounds cover just the value area, and resetBounds derives them from the frame, the
 * border, the title and displayWidth. drawBackground paints border and title around the bounds,
 * drawContent the text inside them. Fonts and colours are looked up in the scheme on each draw
 * unless the control has its own. Clicks go to the value's target, and dropped text goes into the
 * value.
 */
#include "ui/controls/utextdisplay.h"

#include "base/fmessage.h"
#include "ui/controls/utextblock.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/droptextreader.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvalue.h"

#include <algorithm>

namespace
{
// The gap between the value area and the title.
constexpr std::int32_t kTitleGap = 6;
// The automatic width of the value area beside a title.
constexpr std::int32_t kAutomaticWidth = 100;

UFont schemeFont(UScheme* scheme, const char* name)
{
    return scheme ? scheme->getFont(UScheme::schemeFontIndex(name)) : UFont();
}

UBrush schemeBrush(UScheme* scheme, const char* name)
{
    return scheme ? scheme->getBrush(UScheme::schemeColorIndex(name)) : UBrush();
}

UColor schemeColor(UScheme* scheme, const char* name)
{
    return scheme ? scheme->getColor(UScheme::schemeColorIndex(name)) : UColor();
}

std::int32_t fieldBorder(UScheme* scheme)
{
    return scheme ? scheme->getMetric(UScheme::schemeMetricIndex("datafieldborder")) : 0;
}

// The shared colours of data fields: the UI description's colour of the
// name, else standard colour 1; made on first use and kept.
const UColor& defaultValueColor()
{
    static const UColor color("datafielddefault", UColor::kWhite);
    return color;
}

// A value passed in, else a new text value; the control takes its own
// reference, so the new one's creation reference is dropped after.
class ValueOrText
{
public:
    // The new value is made just when none is given. made must stay declared before value, because
    // members are initialised in declaration order and value reads it.
    explicit ValueOrText(UValue* given)
        : made(given ? nullptr : new UStringValue), value(given ? given : made)
    {
    }
    ~ValueOrText()
    {
        if (made)
            made->release();
    }
    ValueOrText(const ValueOrText&) = delete;
    ValueOrText& operator=(const ValueOrText&) = delete;
    UValue* get() const { return value; }

private:
    UValue* made;
    UValue* value;
};
} // namespace

UTextDisplay::UTextDisplay(const Rect& frame, std::uint32_t style, UValue* givenValue, const char16_t* title,
                           std::int32_t displayWidth)
    : UControl(frame, title, ValueOrText(givenValue).get(), style), displayWidth(displayWidth)
{
    setUpLook();
}

void UTextDisplay::setUpLook()
{
    UScheme* scheme = getScheme();
    const bool led = hasStyle(kLed);
    brush = schemeBrush(scheme, led ? "datafieldledback" : "datafieldback");
    font = schemeFont(scheme, led ? "smalllabel" : "smalldata");
    font.setColor(schemeColor(scheme, "datafieldfore"));
    font.setMode(UFont::kOpaque);
    // A negative displayWidth asks for an automatic one, which is settled here once, before
    // resetBounds uses it.
    if (!title.isEmpty() && displayWidth < 0 && !hasStyle(kNoTitle))
    {
        // The value area gets what the title leaves: a frame of 200 with a title of 40, the gap of
        // 6 and a border of 2 on both sides gives 150.
        if (hasStyle(kSizeDisplay))
            displayWidth = frame.width() - (titleWidth() + kTitleGap + borderAllowance());
        else
            displayWidth = kAutomaticWidth;
        // A narrow frame can bring this to 0 or below, which resetBounds takes as no fixed width.
        displayWidth = std::min(displayWidth, bounds.width() - 20);
        alignment = kAlignLeft;
    }
    resetBounds();
}

UFont UTextDisplay::titleFont()
{
    return schemeFont(getScheme(), hasStyle(kLed) ? "smalllabel" : "label");
}

std::int32_t UTextDisplay::titleWidth()
{
    return title.isEmpty() ? 0 : measureStringWidth(titleFont(), title.text16());
}

std::int32_t UTextDisplay::borderAllowance()
{
    if (!hasStyle(kBorder))
        return 0;
    // Must match the width resetBounds takes off for the border, since setUpLook and sizeToFit add
    // the parts up with it.
    return hasStyle(kLed) ? 1 : 2 * fieldBorder(getScheme());
}

std::int32_t UTextDisplay::textInset() const
{
    if (hasStyle(kTransparent) && !hasStyle(kBorder))
        return 0;
    return (alignment & kAlignLeft) ? 5 : 1;
}

void UTextDisplay::resetBounds()
{
    // The bounds are relative to the frame's own corner, so the calculation starts at 0, 0.
    Rect r(0, 0, frame.width(), frame.height());
    if (hasStyle(kBorder))
    {
        if (hasStyle(kLed))
        {
            r.right -= 1;
            r.bottom -= 1;
        }
        else
        {
            const std::int32_t b = fieldBorder(getScheme());
            r = Rect(r.left + b, r.top + b, r.right - b, r.bottom - b);
        }
    }
    if (displayWidth > 0)
    {
        // With kTitleRight the value area sits at the right end of the frame and the title is
        // drawn to its left; without it the area starts at the left and the title follows.
        if (hasStyle(kTitleRight))
            r.left = r.right - displayWidth;
        else
            r.right = r.left + displayWidth;
    }
    else if (hasStyle(kTitleRight))
        r.left += titleWidth() + kTitleGap;
    // A value area never turns inside out, however narrow the frame.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    bounds = URect(r.left, r.top, r.right, r.bottom);
}

void UTextDisplay::setFont(const UFont& newFont)
{
    font = newFont;
    font.setMode(UFont::kOpaque);
    // From now on getFont starts from this font instead of the scheme's.
    owned |= kOwnFont;
    if (hasStyle(kLedMixMap))
        font.setColor(schemeColor(getScheme(), "datafieldfore"));
}

void UTextDisplay::setBrush(const UBrush& newBrush)
{
    brush = newBrush;
    owned |= kOwnBrush;
}

void UTextDisplay::setDisplayWidth(std::int32_t width)
{
    displayWidth = std::min(width, frame.width());
    resetBounds();
}

void UTextDisplay::getText(String& out)
{
    // A hidden inactive value reads as empty text, for drawing and for the tooltip alike.
    if (!value->isEnabled() && hasStyle(kHideInactive))
    {
        out.assign16(u"");
        return;
    }
    value->toString(out);
}

void UTextDisplay::setText(const char16_t* text)
{
    // A disabled value and a null text change nothing; an empty text is passed on.
    if (value->isEnabled() && text)
        value->setString(text);
}

UFont& UTextDisplay::getFont()
{
    // One font object serves all displays, and the next call on any of them overwrites it. Copy
    // the result to keep it, as drawText does.
    static UFont scratch;
    UScheme* scheme = getScheme();
    const bool own = (owned & kOwnFont) || hasStyle(kLed);
    scratch = own ? font : schemeFont(scheme, "smalldata");
    if (!value->isEnabled())
        scratch.setColor(schemeColor(scheme, "datafieldforeinactive"));
    else if (!own)
        scratch.setColor(schemeColor(scheme, hasStyle(kTransparent) ? "labelcolor" : "datafieldfore"));
    scratch.setMode(hasStyle(kTransparent) ? 0 : UFont::kOpaque);
    std::int32_t defaultValue = 0;
    // Comes last, so the default colour wins over the inactive colour and over an own font's
    // colour.
    if (hasStyle(kShowDefault) && value->getDefault(&defaultValue) && value->getValue() == defaultValue)
        scratch.setColor(defaultValueColor());
    return scratch;
}

UBrush UTextDisplay::backgroundBrush()
{
    if (owned & kOwnBrush)
        return brush;
    return schemeBrush(getScheme(), hasStyle(kLed) ? "datafieldledback" : "datafieldback");
}

void UTextDisplay::drawText(UDrawDevice& device, const Rect& rect)
{
    String text;
    getText(text);
    // The suffix is added before the text is fitted, so it counts towards the width: "12" with
    // "ms" is measured as "12 ms". A hidden inactive value shows no suffix either.
    if ((value->isEnabled() || !hasStyle(kHideInactive)) && !suffix.isEmpty())
    {
        text.append16(u" ");
        text.append(suffix);
    }
    device.setBrush(backgroundBrush());
    UFont shown = getFont();
    const std::int32_t inset = textInset();
    // abbreviateText measures in the device's current font, so the font must be set before it
    // runs.
    device.setFont(shown);
    if (hasStyle(kFitString))
    {
        Rect room = rect;
        room.right -= inset;
        // Cuts the middle of the drawn copy; the value keeps its full text.
        abbreviateText(device, text, room, 1);
    }
    shown.setMode(0);
    device.setFont(shown);
    device.drawStringInRect(text.text16(), rect, alignment, inset);
}

bool UTextDisplay::drawContent(Rect& update)
{
    // Leaves out the value area alone: drawBackground does not look at this flag, so border and
    // title still appear.
    if (hasStyle(kNoDraw))
        return true;
    UDrawPort port(this);
    Rect r;
    getSizeRect(r);
    if (!hasStyle(kTransparent))
    {
        port.setBrush(backgroundBrush());
        port.fillRect(r);
    }
    drawText(port, r);
    return UView::drawContent(update);
}

bool UTextDisplay::drawBackground(Rect&)
{
    UScheme* scheme = getScheme();
    if (!scheme)
        return true;
    UDrawPort port(this);
    port.beginLocalCoordinates();
    const std::int32_t b = fieldBorder(scheme);
    Rect r = bounds;
    if (hasStyle(kBorder))
    {
        if (hasStyle(kLed))
        {
            // Takes the stored font's colour and not getFont's, so the frame does not change when
            // the value is disabled.
            port.setPen(UPen(font.getColor()));
            port.frameRect(r);
        }
        else
        {
            // Undoes the inset resetBounds made, so the border lies around the value area. The
            // widened rectangle is also what the title is placed by.
            r = Rect(r.left - b, r.top - b, r.right + b, r.bottom + b);
            if (hasStyle(kTransparent))
                scheme->drawBevel(port, r, false);
            else
                scheme->drawStandard(port, r, value->isEnabled() ? 7 : 8, nullptr);
        }
    }
    drawLedLabel(port, r);
    return true;
}

void UTextDisplay::drawLedLabel(UDrawDevice& device, const Rect& field)
{
    UScheme* scheme = getScheme();
    if (title.isEmpty() || !scheme)
        return;
    const std::int32_t b = fieldBorder(scheme);
    UFont labelFont = titleFont();
    if (hasStyle(kLed))
    {
        UColor ledColor;
        scheme->getColor("ledLabelColor", 3, ledColor);
        labelFont.setColor(ledColor);
    }
    else
        labelFont.setColor(schemeColor(scheme, value->isEnabled() ? "labelcolor" : "labelcolorinactive"));
    labelFont.setMode(0);
    device.setFont(labelFont);
    const std::int32_t w = measureStringWidth(labelFont, title.text16());
    Rect titleRect(0, field.top, w, field.bottom);
    if (hasStyle(kTitleRight))
    {
        // Adding b takes back the widening by the border. With bounds starting at 60, b = 2 and a
        // title of 40, field.left is 58 and the title runs from 15 to 55, 5 short of the value
        // area.
        const std::int32_t dx = field.left - w + b - 5;
        titleRect.left += dx;
        titleRect.right += dx;
        device.drawStringInRect(title.text16(), titleRect, kAlignRight, 0);
    }
    else
    {
        titleRect.left += field.right;
        titleRect.right += field.right;
        device.drawStringInRect(title.text16(), titleRect, kAlignLeft, 5);
    }
}

std::int32_t UTextDisplay::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Wheel"))
        return 0;
    return UControl::receiveMessage(message);
}

bool UTextDisplay::onMouseDown(Point& local)
{
    // The view gets the click first; the target is asked when the view did not take it, and its
    // answer decides whether the click counts as handled.
    if (UView::onMouseDown(local))
        return true;
    CmObject* target = value->getTarget();
    if (!target || !value->isEnabled())
        return false;
    FMessage message("TD Mouse Down");
    message.setInt("Tag", value->getTag());
    message.setObject("Control", this, false);
    return target->receiveMessage(&message) != 0;
}

bool UTextDisplay::onMouseEnter(Point& local)
{
    if (hasStyle(kAutoTooltip))
    {
        // Fetched anew each time the pointer enters, so the tooltip follows the value. It has the
        // full text even where kFitString shortens the drawing, but not the suffix.
        String text;
        getText(text);
        setTooltip(text.text16());
    }
    return UView::onMouseEnter(local);
}

const UColor& UTextDisplay::getLedColor()
{
    static const UColor color("datafieldledgadget", UColor::kWhite);
    return color;
}

void UTextDisplay::drawFocus(bool focused)
{
    UScheme* scheme = getScheme();
    if (hasStyle(kLed) || title.isEmpty() || !scheme)
        return;
    const std::int32_t b = fieldBorder(scheme);
    const std::int32_t w = measureStringWidth(schemeFont(scheme, "label"), title.text16());
    // One pixel wider than the title on each side. For a bordered field with bounds ending at 100,
    // b = 2 and a title of 40, the text starts at 107 and the mark runs from 106 to 148.
    Rect mark(-1, 0, w + 1, frame.height() - 1);
    mark.offset(hasStyle(kTitleRight) ? bounds.left - b - w - 3 : bounds.right + b + 5, 0);
    UDrawPort port(this);
    port.beginLocalCoordinates();
    // The parent's background first erases an earlier mark.
    UBrush* background = parent ? parent->getStyle() : nullptr;
    // Both branches are cast to the same base type so that the conditional has one result type.
    // Without a parent background the old mark is painted over in white.
    port.setPen(UPen(background ? static_cast<const RgbColor&>(background->getColor())
                                : static_cast<const RgbColor&>(UColor::standard(UColor::kWhite))));
    port.frameRect(mark);
    if (!focused)
        return;
    UPen dotted(UColor::kBlack);
    dotted.style = 2;
    port.setPen(dotted);
    port.frameRect(mark);
}

bool UTextDisplay::onDragEnter(Point&, CmObject* data)
{
    // Data without text is refused here, before the cursor changes.
    if (!hasStyle(kAcceptsDrop) || !dropOffersText(data))
        return false;
    setCursor("copy");
    return true;
}

bool UTextDisplay::onDragLeave(Point&, CmObject*)
{
    resetCursor();
    return true;
}

bool UTextDisplay::onDragOver(Point&, CmObject*)
{
    return hasStyle(kAcceptsDrop);
}

std::int32_t UTextDisplay::onDrop(Point&, CmObject* data)
{
    String text;
    // The flag is tested first, so the data is not read for a field that takes no drops.
    if (!hasStyle(kAcceptsDrop) || !readDropText(data, text))
        return 0;
    setText(text.text16());
    invalidate();
    return 2;
}

void UTextDisplay::setTitle(const char16_t* text)
{
    // The title lies outside the bounds: the parent repaints the frame.
    invalidateParentFrame();
    UView::setTitle(text);
    invalidateParentFrame();
}

bool UTextDisplay::setFrame(const Rect& rect, bool redraw)
{
    // An automatic width (negative) stays automatic: the value area then
    // takes the whole frame anyway.
    if (hasStyle(kSizeDisplay) && displayWidth > 0)
        displayWidth = std::max(displayWidth + rect.width() - frame.width(), 1);
    return UView::setFrame(rect, redraw);
}

bool UTextDisplay::sizeChanged(const Rect& oldBounds)
{
    const bool result = UView::sizeChanged(oldBounds);
    if (oldBounds == static_cast<const Rect&>(bounds))
        return result;
    // When the value area takes up the change in size, the title beside it moves too. It lies
    // outside the bounds, so the whole frame needs the parent's repaint.
    if (hasStyle(kSizeDisplay))
        invalidateParentFrame();
    else
        invalidate();
    return result;
}

void UTextDisplay::sizeToFit(std::int32_t, std::int32_t)
{
    if (title.isEmpty())
        return;
    // The sum below needs the current width of the value area. A title of 40, an area of 100, the
    // gap of 6 and a border of 2 on both sides give 150.
    resetBounds();
    const std::int32_t width = titleWidth() + bounds.width() + kTitleGap + borderAllowance();
    if (width == frame.width())
        return;
    Rect r = frame;
    // The edge at the value area's end stays in place and the title's end moves.
    if (hasStyle(kTitleRight))
        r.left = r.right - width;
    else
        r.right = r.left + width;
    if (parent)
        parent->setSubViewFrame(this, r, true);
    else
        setFrame(r, false);
}
