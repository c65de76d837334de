// The standard control drawing of UScheme: every routine draws with the
// scheme's pens, brushes, fonts and metrics through the draw device's
// primitives. Unless a routine says otherwise, l, t, r and b are the given
// rectangle with its right and bottom each reduced by 1, so that lines run
// on the rectangle's last pixels.

#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/uscheme.h"

#include <algorithm>

namespace
{
// Indexes the standard colours; as a scheme entry 18 would be "dialogback".
constexpr std::int32_t kBlueIndex = 18;

// The coordinates of the lines along a rectangle's border. A rectangle 0,0,10,10 gives l 0, t 0, r
// 9, b 9, and one inset gives 1, 1, 8, 8 for the next ring inwards.
struct Edges
{
    explicit Edges(const Rect& rect) : l(rect.left), t(rect.top), r(rect.right - 1), b(rect.bottom - 1) {}
    void inset()
    {
        ++l;
        ++t;
        --r;
        --b;
    }
    std::int32_t l, t, r, b;
};

void move(UDrawDevice& device, std::int32_t x, std::int32_t y)
{
    device.moveTo(Point(x, y));
}

void line(UDrawDevice& device, std::int32_t x, std::int32_t y)
{
    device.lineTo(Point(x, y));
}

// Leaves the brush selected in the device.
void fill(UDrawDevice& device, const UBrush& brush, const Rect& rect)
{
    device.setBrush(brush);
    device.fillRect(rect);
}

// The box a group frame's title takes: the text's extent in the label font,
// a margin wider, moved in by the margin from the frame's left.
Rect titleBox(UDrawDevice& device, const UScheme& scheme, const Rect& rect, const char16_t* title,
              std::int32_t extraHeight)
{
    // The font has to be selected before measuring, and it stays selected: the group frame
    // routines draw the title later without setting a font again.
    device.setFont(scheme.getFont(UScheme::kLabelFont));
    Rect box;
    device.getStringExtent(title, box);
    const std::int32_t margin = scheme.getMetric(UScheme::kMargin);
    // With a margin of 8, an extent of 0..40 by 0..12 and a frame at 10,20, the box runs from 18
    // to 66 across. Its height is 12 plus extraHeight, from 20 down.
    box.right += margin;
    box.bottom += extraHeight;
    box.offset(rect.left + margin, rect.top);
    return box;
}
} // namespace

// The drawing goes through the virtual routines, so a scheme class that replaces one changes the
// matching type here as well.
bool UScheme::drawStandard(UDrawDevice& device, const Rect& rect, std::int32_t type, const char16_t* title)
{
    switch (type)
    {
    // The three negative types select nothing and draw with the pen or brush the caller has
    // already set in the device.
    case kFrameCurrent:
        device.frameRect(rect);
        break;
    case kRoundFillCurrent:
        device.fillRoundRect(rect, 15);
        break;
    case kFillCurrent:
        device.fillRect(rect);
        break;
    case 0:
    case 1:
        // Paired types differ in one flag: 1 adds the corner, 6 the highlight, while 13 and 15 are
        // the front tabs and 14 and 16 the ones behind.
        drawBevel(device, rect, type == 1);
        break;
    case 2:
        drawGroupFrame(device, rect, title);
        break;
    case 3:
        drawEtchedGroupFrame(device, rect, title);
        break;
    case 4:
        drawButton(device, rect, title);
        break;
    case 5:
    case 6:
        drawSunkenButton(device, rect, title, type == 6);
        break;
    case 7:
        drawDataField(device, rect);
        break;
    case 8:
        drawPanelField(device, rect);
        break;
    case 9:
        drawRaisedPanel(device, rect);
        break;
    case 10:
        drawFlatButton(device, rect);
        break;
    case 11:
    case 12:
        // Both types ignore the title they are given.
        drawGroupFrame(device, rect, nullptr);
        break;
    case 13:
    case 14:
        drawTopTab(device, rect, type == 13);
        break;
    case 15:
    case 16:
        drawBottomTab(device, rect, type == 15);
        break;
    case 17:
        drawSeparator(device, rect);
        break;
    default:
        break;
    }
    return true;
}

// ---- Bevels and frames ----

void UScheme::drawBevel(UDrawDevice& device, const Rect& rect, bool withCorner)
{
    // The corner cut-out leaves room for a scroll bar corner or size grip.
    const std::int32_t m = getMetric(kScrollBarWidth);
    // Shared by both rings: the lambda below captures it by reference, so the inset between the
    // calls moves the second ring one pixel inwards.
    Edges e(rect);
    auto ring = [&](std::int32_t topLeft, std::int32_t bottomRight)
    {
        device.setPen(getPen(topLeft));
        move(device, e.l, e.b - 1);
        line(device, e.l, e.t);
        line(device, e.r, e.t);
        device.setPen(getPen(bottomRight));
        move(device, e.l, e.b);
        // For a rectangle 0,0,100,100 and a metric of 18 the outer path runs along the bottom to
        // 81,99, up to 81,81, right to 99,81 and then up the right side. The inner ring makes the
        // same notch one pixel further in.
        if (withCorner)
        {
            line(device, e.r - m, e.b);
            line(device, e.r - m, e.b - m);
            line(device, e.r, e.b - m);
        }
        else
            line(device, e.r, e.b);
        line(device, e.r, e.t);
    };
    // "framebottom" serves twice, for the outer top and left and for the inner bottom and right.
    // USystemScheme replaces just these edges while a bevel is drawn.
    ring(kFrameBottom, kFrameTop);
    e.inset();
    ring(kFrame, kFrameBottom);
}

void UScheme::drawGroupFrame(UDrawDevice& device, const Rect& rect, const char16_t* title)
{
    Rect box;
    Edges e(rect);
    if (title)
    {
        box = titleBox(device, *this, rect, title, 4);
        // Lowers the top line to the middle of the title box: a box 16 high moves it down by 8.
        e.t += box.height() / 2;
    }
    device.setPen(getPen(kFrameTop));
    move(device, e.l, e.b);
    line(device, e.l, e.t);
    line(device, e.r - 1, e.t);
    device.setPen(getPen(kFrameBottom));
    move(device, e.l + 1, e.b);
    line(device, e.r, e.b);
    line(device, e.r, e.t + 1);
    if (title)
    {
        // Must come after the frame lines, because this fill interrupts the top line behind the
        // title. It changes only the brush, so the label font from titleBox is still selected for
        // the text.
        fill(device, getBrush(kDialogBack), box);
        device.drawStringInRect(title, box, 0, getMetric(kMargin) / 2);
    }
}

void UScheme::drawEtchedGroupFrame(UDrawDevice& device, const Rect& rect, const char16_t* title)
{
    Rect box;
    Rect frame = rect;
    if (title)
    {
        box = titleBox(device, *this, rect, title, 0);
        frame.top += box.height() / 2;
    }
    // Two frames a pixel apart in two tones make an etched line.
    frame.left += 1;
    frame.top += 1;
    device.setPen(getPen(kFrameTop));
    device.frameRect(frame);
    // A rectangle 0,0,50,30 is framed first as 1,1,50,30 and then as 0,0,49,29, so together the
    // frames stay within it. The second is drawn over the first where they cross.
    frame.offset(-1, -1);
    device.setPen(getPen(kFrameBottom));
    device.frameRect(frame);
    if (title)
    {
        // Painted after both frames, so that it clears the stretch of line the title stands on.
        fill(device, getBrush(kDialogBack), box);
        device.drawStringInRect(title, box, 0, getMetric(kMargin) / 2);
    }
}

void UScheme::drawUntitledGroupFrame(UDrawDevice& device, const Rect& rect)
{
    drawGroupFrame(device, rect, nullptr);
}

void UScheme::drawFrame3D(UDrawDevice& device, const Rect& rect, bool raised)
{
    const Edges e(rect);
    // The two halves swap pens, which turns a raised frame into a sunken one without changing the
    // geometry.
    device.setPen(getPen(raised ? kFrameTop : kFrameBottom));
    move(device, e.l, e.b);
    line(device, e.l, e.t);
    line(device, e.r - 1, e.t);
    device.setPen(getPen(raised ? kFrameBottom : kFrameTop));
    move(device, e.l + 1, e.b);
    line(device, e.r, e.b);
    line(device, e.r, e.t);
}

void UScheme::drawRaisedFrame(UDrawDevice& device, const Rect& rect)
{
    drawFrame3D(device, rect, true);
}

void UScheme::drawButtonFrame(UDrawDevice& device, const Rect& rect, bool pressed)
{
    // Here r and b are the rectangle's right and bottom as given, not reduced by 1, so the lower
    // and right lines run at those coordinates.
    const std::int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    device.setPen(getPen(pressed ? kButtonBottom : kButtonTop2));
    move(device, l, b - 1);
    line(device, l, t);
    // The top line goes on to r in the pressed state and is aimed one pixel short of it otherwise.
    line(device, pressed ? r : r - 1, t);
    device.setPen(getPen(pressed ? kButtonTop2 : kButtonBottom));
    move(device, l, b);
    line(device, r, b);
    line(device, r, t);
}

void UScheme::drawCellFrame(UDrawDevice& device, const Rect& rect, bool sidesOnly)
{
    // The edges are not reduced by 1 here either; the lines below subtract it where they need it.
    const std::int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    fill(device, getBrush(kWindowBack), rect);
    // This variant draws just the left and right edges, leaving top and bottom open.
    if (sidesOnly)
    {
        device.setPen(getPen(kDataFieldBottom));
        move(device, l, t);
        line(device, l, b - 1);
        device.setPen(getPen(kDataFieldTop));
        move(device, r - 1, b - 2);
        line(device, r - 1, t + 1);
        return;
    }
    device.setPen(getPen(kDataFieldBottom));
    move(device, l, b - 2);
    line(device, l, t);
    line(device, r, t);
    device.setPen(getPen(kDataFieldTop));
    move(device, l, b - 1);
    line(device, r - 1, b - 1);
    line(device, r - 1, t + 1);
}

void UScheme::drawSeparator(UDrawDevice& device, const Rect& rect)
{
    const std::int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // The direction follows from the shape: 2 by 20 is vertical, 20 by 2 horizontal, and a square
    // counts as horizontal.
    const bool vertical = rect.width() < rect.height();
    device.setPen(getPen(kFrameTop));
    move(device, l, t);
    line(device, vertical ? l : r, vertical ? b : t);
    device.setPen(getPen(kFrameBottom));
    // The second line lies one pixel to the right or below in the other tone, so a separator needs
    // a thickness of at least two pixels.
    if (vertical)
    {
        move(device, l + 1, t);
        line(device, l + 1, b);
    }
    else
    {
        move(device, l, t + 1);
        line(device, r, t + 1);
    }
}

// ---- Buttons and fields ----

void UScheme::drawButton(UDrawDevice& device, const Rect& rect, const char16_t* title)
{
    // Face, title and edges are drawn in this order so that a title too long for the button cannot
    // cover the edges.
    fill(device, getBrush(kButtonFace), rect);
    if (title)
    {
        device.setFont(getFont(kMessageFont));
        device.drawStringInRect(title, rect, 0, 0);
    }
    Edges e(rect);
    device.setPen(getPen(kButtonTop2));
    move(device, e.l, e.b - 1);
    line(device, e.l, e.t);
    line(device, e.r - 1, e.t);
    device.setPen(getPen(kButtonBottom2));
    move(device, e.l, e.b);
    line(device, e.r, e.b);
    line(device, e.r, e.t);
    // The second ring lies one pixel inside the first and uses the other pair of pens.
    e.inset();
    device.setPen(getPen(kButtonTop));
    move(device, e.l, e.b - 1);
    line(device, e.l, e.t);
    line(device, e.r - 1, e.t);
    line(device, e.r, e.t);
    device.setPen(getPen(kButtonBottom));
    move(device, e.l, e.b);
    line(device, e.r, e.b);
    line(device, e.r, e.t);
}

void UScheme::drawSunkenButton(UDrawDevice& device, const Rect& rect, const char16_t* title, bool highlighted)
{
    fill(device, getBrush(highlighted ? kButtonHilight : kButtonFace), rect);
    if (title)
    {
        device.setFont(getFont(kMessageFont));
        device.drawStringInRect(title, rect, 0, 0);
    }
    // Only the top and left edges: the face is pressed in.
    Edges e(rect);
    // The first pass draws the outer edge with "buttonbottom". The inset at its end moves the
    // second pass, with "buttonbottom2", one pixel inwards.
    for (std::int32_t pen :
         {static_cast<std::int32_t>(kButtonBottom), static_cast<std::int32_t>(kButtonBottom2)})
    {
        device.setPen(getPen(pen));
        move(device, e.l, e.b - 1);
        line(device, e.l, e.t);
        line(device, e.r, e.t);
        e.inset();
    }
}

void UScheme::drawRaisedPanel(UDrawDevice& device, const Rect& rect)
{
    Edges e(rect);
    // The fill ends at r and b, where the lower and right lines of the outer ring run.
    fill(device, getBrush(kButtonFace), Rect(e.l, e.t, e.r, e.b));
    // Refers to e by reference, so the inset between the two calls shifts the second ring.
    auto ring = [&](std::int32_t topLeft, std::int32_t bottomRight)
    {
        device.setPen(getPen(topLeft));
        move(device, e.l, e.b - 1);
        line(device, e.l, e.t);
        line(device, e.r, e.t);
        device.setPen(getPen(bottomRight));
        move(device, e.l, e.b);
        line(device, e.r, e.b);
        line(device, e.r, e.t - 1);
    };
    ring(kButtonTop, kButtonBottom2);
    e.inset();
    ring(kButtonTop2, kButtonBottom);
}

void UScheme::drawFlatButton(UDrawDevice& device, const Rect& rect)
{
    fill(device, getBrush(kButtonFace), rect);
    device.setPen(getPen(kButtonBottom2));
    // Framed after the fill, which covers the whole rectangle and would otherwise hide the line.
    device.frameRect(rect);
}

void UScheme::drawDataField(UDrawDevice& device, const Rect& rect)
{
    fill(device, getBrush(kDataFieldBack), rect);
    // The bevel goes on top of the fill, and through the virtual call, so a scheme class's own
    // bevel appears around fields too.
    drawBevel(device, rect, false);
}

void UScheme::drawPanelField(UDrawDevice& device, const Rect& rect)
{
    fill(device, getBrush(kDialogBack), rect);
    drawBevel(device, rect, false);
}

void UScheme::drawLabelText(UDrawDevice& device, const Rect& rect, const char16_t* text)
{
    // Selects no font, so the caller must have set one in the device.
    device.drawStringInRect(text, rect, UDrawDevice::kAlignLeft, 5);
}

// ---- Tabs ----

void UScheme::drawTopTab(UDrawDevice& device, const Rect& rect, bool front)
{
    fill(device, getBrush(kWindowBack), rect);
    const Edges e(rect);
    device.setPen(getPen(kButtonTop2));
    // The top corners are cut by two pixels. In a rectangle 0,0,60,20 the path goes from 0,18 up
    // to 0,2, across to 2,0 and along the top to 57,0.
    move(device, e.l, e.b - 1);
    line(device, e.l, e.t + 2);
    line(device, e.l + 2, e.t);
    line(device, e.r - 2, e.t);
    // The right side is two lines wide: this tone at r - 1 and "buttonbottom2" at r.
    device.setPen(getPen(kButtonBottom));
    move(device, e.r - 2, e.t + 1);
    line(device, e.r - 1, e.t + 2);
    line(device, e.r - 1, e.b - 1);
    device.setPen(getPen(kButtonBottom2));
    move(device, e.r, e.t + 3);
    line(device, e.r, e.b - 1);
    if (!front)
    {
        // A tab behind the front one is closed on its open side.
        device.setPen(getPen(kButtonTop2));
        // Drawn last, across the lower ends of both sides.
        move(device, e.l, e.b - 1);
        line(device, e.r + 1, e.b - 1);
    }
}

// The counterpart of drawTopTab with the open side on top: the corners are cut at the bottom, and
// the tones double along the bottom and the right.
void UScheme::drawBottomTab(UDrawDevice& device, const Rect& rect, bool front)
{
    fill(device, getBrush(kWindowBack), rect);
    const Edges e(rect);
    device.setPen(getPen(kButtonTop2));
    move(device, e.l, e.b - 2);
    line(device, e.l, e.t + 1);
    device.setPen(getPen(kButtonBottom2));
    move(device, e.l + 2, e.b);
    line(device, e.r - 2, e.b);
    line(device, e.r, e.b - 2);
    line(device, e.r, e.t);
    device.setPen(getPen(kButtonBottom));
    move(device, e.l + 1, e.b - 2);
    line(device, e.l + 1, e.b - 1);
    line(device, e.r - 2, e.b - 1);
    line(device, e.r - 1, e.b - 2);
    // Picks up the inner right side again from the corner and takes it up to just below the top.
    move(device, e.r - 2, e.b - 2);
    line(device, e.r - 1, e.b - 2);
    line(device, e.r - 1, e.t + 1);
    // A tab behind is closed by two lines, at t and t + 1. The upper one runs from l - 1 to r + 1,
    // reaching past the sides.
    if (!front)
    {
        device.setPen(getPen(kButtonBottom));
        move(device, e.l - 1, e.t);
        line(device, e.r + 1, e.t);
        device.setPen(getPen(kButtonBottom2));
        move(device, e.l, e.t + 1);
        line(device, e.r, e.t + 1);
    }
}

// ---- Progress ----

void UScheme::drawProgressBar(UDrawDevice& device, const Rect& rect, float fraction, const char16_t* text,
                              const UBrush& brush, const UFont& font)
{
    // Returns before the text is drawn, so a negative fraction shows neither bar nor text.
    if (fraction < 0)
    {
        fill(device, getBrush(kWindowBack), rect);
        return;
    }
    // The split lies at the fraction of the bar's width from its left edge,
    // and never beyond the bar.
    const float done = std::min(fraction, 1.0f);
    // For a bar at 10 that is 200 wide, 0.25 splits it at 60, and 1.5 is capped to 1 and gives
    // 210, the right edge. Fractions of a pixel are cut off.
    const std::int32_t split = rect.left + static_cast<std::int32_t>(done * static_cast<float>(rect.width()));
    // The two parts meet at the split without overlapping; at 0 the filled part is empty, at 1 the
    // remainder.
    fill(device, getBrush(kDataFieldBack), Rect(split, rect.top, rect.right, rect.bottom));
    fill(device, brush, Rect(rect.left, rect.top, split, rect.bottom));
    if (text)
    {
        device.setFont(font);
        // The text is placed in the whole bar rather than in one part, so it does not move as the
        // split advances.
        device.drawStringInRect(text, rect, 0, 0);
    }
}

void UScheme::drawProgress(UDrawDevice& device, const Rect& rect, float fraction, const char16_t* text)
{
    // Works on a copy, so the colour and mode set here do not alter the scheme's own font. It
    // comes from the virtual getter, so USystemScheme supplies its message font.
    UFont font(getFont(kDataFont));
    font.setColor(getColor(kDataFieldFore));
    font.setMode(0);
    device.setFont(font);
    // The filled part takes a standard colour, not a scheme entry, so a colour theme does not
    // change it.
    drawProgressBar(device, rect, fraction, text, UBrush(kBlueIndex), font);
}

// ---- Glyphs ----

void UScheme::drawArrow(UDrawDevice& device, const Rect& rect, bool down)
{
    // An embossed triangle 8 pixels wide: a shadow and a light edge.
    const std::int32_t x = rect.left + 5;
    // Only the rectangle's left and top count; the arrow has a fixed size and does not scale. For
    // a rectangle at 0,0 the lines lie within 5..13 across and 4..12 down.
    const std::int32_t y = rect.top + 5;
    if (down)
    {
        device.setPen(getPen(kFrameBottom));
        move(device, x, y);
        line(device, x + 4, y + 7);
        move(device, x, y + 1);
        line(device, x + 3, y + 6);
        device.setPen(getPen(kFrameTop));
        move(device, x + 7, y);
        line(device, x + 4, y + 6);
        move(device, x + 8, y - 1);
        line(device, x + 5, y + 5);
        // The base comes last, over the upper ends of the slanted lines.
        device.setPen(getPen(kFrameBottom));
        move(device, x, y);
        line(device, x + 7, y);
        return;
    }
    // The same triangle pointing up: the slanted lines start at the bottom, and the base at y + 6
    // takes the light tone.
    device.setPen(getPen(kFrameBottom));
    move(device, x, y + 6);
    line(device, x + 4, y - 1);
    move(device, x, y + 5);
    line(device, x + 3, y);
    device.setPen(getPen(kFrameTop));
    move(device, x + 7, y + 6);
    line(device, x + 4, y);
    move(device, x + 8, y + 7);
    line(device, x + 5, y + 1);
    move(device, x, y + 6);
    line(device, x + 7, y + 6);
}

void UScheme::drawCross(UDrawDevice& device, const Rect& rect, const UColor& color)
{
    // A local pen, so the width and antialiasing set here stay out of the scheme's pens.
    UPen pen(color);
    pen.width = 2;
    pen.antialias = true;
    device.setPen(pen);
    // A square centred along the longer side, its side an even number.
    std::int32_t side = std::min(rect.width(), rect.height());
    const std::int32_t l = rect.left + (rect.width() - side) / 2;
    const std::int32_t t = rect.top + (rect.height() - side) / 2;
    // Rounded down only after centring, so the spare pixel is left at the right and bottom. In
    // 0,0,13,20 the side is 13, which puts l at 0 and t at 3; then it becomes 12, and the cross
    // ends at 12,15.
    side -= side % 2;
    const std::int32_t r = l + side, b = t + side;
    move(device, l, t);
    line(device, r, b);
    move(device, r, t);
    line(device, l, b);
}

void UScheme::drawCheckMark(UDrawDevice& device, const Rect& rect, const UColor& color)
{
    device.setPen(UPen(color));
    // The mark has a fixed width of 7 and is centred, one pixel higher than the exact middle. In
    // 0,0,13,13 this gives x 3 and y 2.
    const std::int32_t x = rect.left + (rect.width() - 7) / 2;
    const std::int32_t y = rect.top + (rect.height() - 7) / 2 - 1;
    // Three copies, each a pixel lower, give the mark its thickness. With x 3 and y 2 the first
    // runs 3,5 to 5,7 to 10,2 and the last 3,7 to 5,9 to 10,4.
    for (std::int32_t i = 0; i < 3; ++i)
    {
        move(device, x, y + 3 + i);
        line(device, x + 2, y + 5 + i);
        line(device, x + 7, y + i);
    }
}

void UScheme::drawCheckBox(UDrawDevice& device, const Rect& rect, std::int32_t state,
                           const UColor& frameColor, const UColor& fillColor, const UColor& markColor,
                           std::int32_t boxSize)
{
    Rect box(0, 0, boxSize, boxSize);
    // Centres a square of boxSize whatever the shape of rect: size 13 in 0,0,20,30 starts at 3,8.
    // A boxSize larger than rect makes it stick out on both sides, since nothing is clipped here.
    box.offset(rect.left + (rect.width() - boxSize) / 2, rect.top + (rect.height() - boxSize) / 2);
    fill(device, UBrush(fillColor), box);
    device.setPen(UPen(frameColor));
    device.frameRect(box);
    if (state != 1 && state != 2)
        return;
    // A copy, because the caller's colour must stay as it is when the mixed state makes the mark
    // paler.
    UColor mark(markColor);
    if (state == 2)
        mark.scaleLightness(1.5f);
    box.inset(3);
    drawCross(device, box, mark);
}

void UScheme::drawExpandBox(UDrawDevice& device, const Rect& rect, bool expanded, const UColor& frameColor,
                            const UColor& fillColor, const UColor& signColor)
{
    const std::int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    fill(device, UBrush(fillColor), rect);
    device.setPen(UPen(frameColor));
    device.frameRect(rect);
    // Half the width places both bars, the horizontal one measured from the top, so the sign is
    // centred only in a square box.
    const std::int32_t h = (r - l) / 2;
    device.setPen(UPen(signColor));
    // In a 9 by 9 box at 0,0 h is 4, and this bar runs from 2,4 to 6,4.
    move(device, l + 2, t + h);
    line(device, r - 3, t + h);
    // A closed box gets the upright bar too, from 4,2 to 4,6 in the same box, which turns the
    // minus into a plus.
    if (!expanded)
    {
        move(device, l + h, t + 2);
        line(device, l + h, b - 3);
    }
}
