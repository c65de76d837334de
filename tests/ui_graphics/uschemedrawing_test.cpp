// Standard control drawing: the calls a scheme makes where the positions
// matter, and pixels at chosen points where the look matters.

#include "canvas.h"
#include "platform/win32.h"
#include "platform/win32/pngfile.h"
#include "recordingdrawdevice.h"
#include "ui/graphics/uscheme.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// A fresh Canvas reads as this colour, so a pixel equal to kWhite counts as not drawn on, or as
// painted in a white that the test itself passed in.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Builds a scheme with the colours and fonts of the running system. The expectations therefore
// compare with GetSysColor instead of fixed values, and hold under whatever desktop colours are
// set. It is a template so that UScheme and USystemScheme get the same preparation.
template <class Scheme> Scheme systemLook()
{
    Scheme scheme;
    scheme.loadSystemColors();
    scheme.loadDefaultFonts();
    return scheme;
}

// Widens each 8-bit channel to 16 bits by moving it into the high byte: 255 becomes 65280 and 160
// becomes 40960. The tests depend on toColorRef giving the same byte back, since they compare
// pixels and entries with the COLORREF they started from.
UColor colorOf(COLORREF value)
{
    return UColor(static_cast<std::uint16_t>(GetRValue(value) << 8),
                  static_cast<std::uint16_t>(GetGValue(value) << 8),
                  static_cast<std::uint16_t>(GetBValue(value) << 8));
}

// The plain sum of the channels, from 0 for black to 765 for white. It is unweighted, which is
// enough to tell which of two shades of one colour is lighter.
std::int32_t lightness(COLORREF c)
{
    return GetRValue(c) + GetGValue(c) + GetBValue(c);
}

// Keeps the recorded fillRect and drawStringInRect calls in their order and drops the rest, so
// that a test can compare positions without fixing every other call. rfind with position 0 looks
// only at the start of the text, which makes it a prefix test; "fillRoundRect" does not pass it.
std::vector<std::string> fills(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    for (const std::string& call : calls)
        if (call.rfind("fillRect", 0) == 0 || call.rfind("drawStringInRect", 0) == 0)
            out.push_back(call);
    return out;
}
} // namespace

// A type the scheme does not know is not an error: drawStandard still answers true but makes no
// recorded call, even with a title given.
TEST(USchemeDrawingTest, UnknownStandardTypesDrawNothing)
{
    UScheme scheme = systemLook<UScheme>();
    for (std::int32_t type : {18, -4, 1000})
    {
        // A new recorder for each type, so a call made for one type is not reported again under
        // the next.
        RecordingDrawDevice device;
        EXPECT_TRUE(scheme.drawStandard(device, Rect(0, 0, 20, 20), type, u"x"));
        EXPECT_TRUE(device.calls.empty()) << type;
    }
    // The counterpart: a known type does reach the recorder, which shows that the empty lists
    // above come from the type and not from the setup. A null title is accepted here and adds no
    // text call.
    RecordingDrawDevice device;
    EXPECT_TRUE(scheme.drawStandard(device, Rect(0, 0, 20, 20), UScheme::kRoundFillCurrent, nullptr));
    EXPECT_EQ(device.calls, std::vector<std::string>{"fillRoundRect 0,0,20,20 15"});
}

// The order of the calls is part of what is checked: the remaining part first, then the done part,
// then the text over the whole bar. The split lies at left + width * fraction, so for 50 to 250 at
// 0.5 it is 50 + 200 * 0.5 = 150.
TEST(USchemeDrawingTest, ProgressBarSplitsAtTheFractionOfItsWidth)
{
    struct Case
    {
        Rect rect;
        float fraction;
        std::vector<std::string> fills;
    };
    // At the limits both fills are still made and one of them is empty: at 0 the done part is 50
    // to 50, and at 3.0, held to the full width, the remaining part is 250 to 250. Only a negative
    // fraction takes another path, with a single fill and the text left out although the loop
    // passes one.
    const Case cases[] = {
        {Rect(0, 0, 200, 10),
         0.5f,
         {"fillRect 100,0,200,10", "fillRect 0,0,100,10", "drawStringInRect 0,0,200,10 0"}},
        // A bar that does not start at 0 splits within itself.
        {Rect(50, 0, 250, 10),
         0.5f,
         {"fillRect 150,0,250,10", "fillRect 50,0,150,10", "drawStringInRect 50,0,250,10 0"}},
        {Rect(50, 0, 250, 10),
         0.0f,
         {"fillRect 50,0,250,10", "fillRect 50,0,50,10", "drawStringInRect 50,0,250,10 0"}},
        // More than done never fills beyond the bar.
        {Rect(50, 0, 250, 10),
         3.0f,
         {"fillRect 250,0,250,10", "fillRect 50,0,250,10", "drawStringInRect 50,0,250,10 0"}},
        // Below 0: only the background, no text.
        {Rect(0, 0, 200, 10), -1.0f, {"fillRect 0,0,200,10"}},
    };
    UScheme scheme = systemLook<UScheme>();
    for (const Case& c : cases)
    {
        // Two cases share the fraction 0.5, so the trace alone does not tell them apart; the
        // coordinates in the failure message do.
        SCOPED_TRACE(c.fraction);
        RecordingDrawDevice device;
        scheme.drawProgress(device, c.rect, c.fraction, u"50%");
        EXPECT_EQ(fills(device.calls), c.fills);
    }
}

// Checks the colours on real pixels, with no text that could cover them. A quarter of 100 is 25,
// so columns 0 to 24 are done and 25 is the first of the rest.
TEST(USchemeDrawingTest, ProgressBarColours)
{
    Canvas canvas(100, 12);
    UScheme scheme = systemLook<UScheme>();
    scheme.drawProgress(*canvas.device, Rect(0, 0, 100, 12), 0.25f, nullptr);
    EXPECT_EQ(canvas.at(10, 6), UColor::standard(18).toColorRef());
    // 24 and 25 are the two pixels on either side of the split, so a bar that is one pixel too
    // long or too short fails here.
    EXPECT_EQ(canvas.at(24, 6), UColor::standard(18).toColorRef());
    EXPECT_EQ(canvas.at(25, 6), GetSysColor(COLOR_WINDOW));
    // Paints over the first bar, so that the pixel read afterwards can only come from the second
    // call.
    canvas.device->setBrushColor(0);
    canvas.device->fillRect(Rect(0, 0, 100, 12));
    // A negative fraction also changes the background: the button face colour here, where the
    // unfinished part of a normal bar has the window colour.
    scheme.drawProgress(*canvas.device, Rect(0, 0, 100, 12), -1, nullptr);
    EXPECT_EQ(canvas.at(50, 6), GetSysColor(COLOR_BTNFACE));
}

// The three frame entries get colours that cannot be confused, so each pixel names the entry that
// drew it. No system colours are loaded, because the bevel is checked only against the entries set
// here.
TEST(USchemeDrawingTest, BevelEdgesAndCornerCutOut)
{
    UScheme scheme;
    scheme.setColor(UScheme::kFrame, colorOf(kRed));
    scheme.setColor(UScheme::kFrameTop, colorOf(kGreen));
    scheme.setColor(UScheme::kFrameBottom, colorOf(kBlue));
    // The side of the cut-out comes from this metric. With 18 in a rectangle of 100 the square
    // covers 82 to 99 in both directions.
    scheme.setMetric(UScheme::kScrollBarWidth, 18);
    Canvas canvas(100, 100);
    // The last argument asks for the cut-out. The ring pixels below are read at 40, away from the
    // corners and well before the cut-out begins at 82.
    scheme.drawBevel(*canvas.device, Rect(0, 0, 100, 100), true);
    // Outer ring: shadow top and left, light bottom and right.
    EXPECT_EQ(canvas.at(0, 40), kBlue);
    EXPECT_EQ(canvas.at(40, 0), kBlue);
    EXPECT_EQ(canvas.at(99, 40), kGreen);
    EXPECT_EQ(canvas.at(40, 99), kGreen);
    // Inner ring: the frame colour top and left, shadow bottom and right.
    EXPECT_EQ(canvas.at(1, 40), kRed);
    EXPECT_EQ(canvas.at(40, 1), kRed);
    EXPECT_EQ(canvas.at(98, 40), kBlue);
    EXPECT_EQ(canvas.at(40, 98), kBlue);
    // The bottom-right square of the scroll bar width is left alone, and
    // the cut-out runs along its edges.
    for (const Point p : {Point(90, 99), Point(99, 90), Point(85, 85), Point(98, 98)})
        EXPECT_EQ(canvas.at(p.x, p.y), kWhite) << p.x << "," << p.y;
    // 99 - 18 = 81 is the last column before the square, and in the next check the last row before
    // it. The light line runs there, so the bevel stays closed around the cut-out.
    EXPECT_EQ(canvas.at(99 - 18, 90), kGreen);
    EXPECT_EQ(canvas.at(90, 99 - 18), kGreen);
}

// USystemScheme draws the shadow of the bevel in the colour of kWindowBack instead of
// kFrameBottom. The two entries get different colours so that the exchange shows in the pixels.
TEST(USchemeDrawingTest, SystemBevelTakesTheWindowBackgroundForItsShadow)
{
    USystemScheme scheme = systemLook<USystemScheme>();
    // These must follow systemLook, whose loadSystemColors would otherwise replace them.
    scheme.setColor(UScheme::kFrameBottom, colorOf(kBlue));
    scheme.setColor(UScheme::kWindowBack, colorOf(kRed));
    Canvas canvas(40, 40);
    scheme.drawBevel(*canvas.device, Rect(0, 0, 40, 40), false);
    // Column 0 is the outer left line and column 38 the inner right one. In the plain bevel both
    // take the shadow entry, so both must show the window background here.
    EXPECT_EQ(canvas.at(0, 20), kRed);
    EXPECT_EQ(canvas.at(38, 20), kRed);
    // After the bevel the entry is its own again.
    EXPECT_EQ(scheme.getColor(UScheme::kFrameBottom).toColorRef(), kBlue);
}

// The edge is two pixels wide. The outer ring is the highlight at the top and left and the dark
// shadow at the bottom and right; inside it lie the light colour on the left and the normal shadow
// on the right.
TEST(USchemeDrawingTest, ButtonIsARaisedGreyFaceWithBlackTitle)
{
    UScheme scheme = systemLook<UScheme>();
    Canvas canvas(80, 24);
    scheme.drawButton(*canvas.device, Rect(0, 0, 80, 24), u"OK");
    // This point lies inside the two border pixels but near the corner, clear of the centred
    // title.
    EXPECT_EQ(canvas.at(5, 3), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(canvas.at(0, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(canvas.at(40, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(canvas.at(79, 10), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.at(40, 23), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.at(78, 10), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.at(1, 10), GetSysColor(COLOR_3DLIGHT));
    // The title's ink is black and centred.
    std::int32_t left = 80, right = -1;
    bool black = false;
    // The scan leaves out the two border pixels on each side, so a pixel that differs from the
    // face belongs to the title. One exactly black pixel is enough, because the edges of smoothed
    // letters may be blends.
    for (std::int32_t y = 2; y < 22; ++y)
        for (std::int32_t x = 2; x < 78; ++x)
            if (canvas.at(x, y) != GetSysColor(COLOR_BTNFACE))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                black = black || canvas.at(x, y) == RGB(0, 0, 0);
            }
    // Without any ink, left stays 80 and right stays -1. The test must stop there, since the
    // centre worked out below would mean nothing.
    ASSERT_GE(right, left);
    EXPECT_TRUE(black);
    // The middle of the ink is compared with the middle of the button: ink from 32 to 47 gives (32
    // + 47 + 1) / 2 = 40. Two pixels either way are allowed, because the width and side bearings
    // of the letters depend on the system font.
    EXPECT_LE(std::abs((left + right + 1) / 2 - 40), 2) << left << " " << right;
}

// The canvas reaches at least 5 pixels beyond the box on every side, so ink that spills over lands
// on the canvas and is found.
TEST(USchemeDrawingTest, CheckMarkInkStaysInsideItsBox)
{
    UScheme scheme;
    Canvas canvas(24, 24);
    const Rect box(5, 5, 18, 18);
    scheme.drawCheckMark(*canvas.device, box, colorOf(kRed));
    const std::vector<Point> ink = canvas.inked(kRed);
    // A minimum amount of ink, without which the loop would pass on an empty list when nothing was
    // drawn.
    EXPECT_GE(ink.size(), 15u);
    for (const Point& p : ink)
        EXPECT_TRUE(box.pointInside(p)) << p.x << "," << p.y;
}

// State 0 leaves the centre white, 1 marks it and 2 gives it a lighter tint than 1, so the three
// can be told apart by one pixel.
TEST(USchemeDrawingTest, CheckBoxStates)
{
    UScheme scheme;
    // Draws one state on a canvas of its own and answers the colour of the centre pixel. The
    // position of the frame is checked on the way, and so for each of the three states.
    auto centre = [&](std::int32_t state)
    {
        Canvas canvas(20, 20);
        scheme.drawCheckBox(*canvas.device, Rect(0, 0, 20, 20), state, colorOf(RGB(0, 0, 0)), colorOf(kWhite),
                            colorOf(RGB(0, 0, 160)), 14);
        // The frame lies on the box of 14 centred in 20.
        EXPECT_EQ(canvas.at(3, 10), RGB(0, 0, 0));
        // (20 - 14) / 2 = 3 is the first column of the box, so column 2 must still be white.
        EXPECT_EQ(canvas.at(2, 10), kWhite);
        return canvas.at(10, 10);
    };
    const COLORREF checked = centre(1);
    const COLORREF mixed = centre(2);
    EXPECT_EQ(centre(0), kWhite);
    EXPECT_NE(checked, kWhite);
    // Only the order of the shades is fixed, not their values: the mixed state lies between the
    // checked one and white.
    EXPECT_GT(lightness(mixed), lightness(checked));
    EXPECT_NE(mixed, kWhite);
}

// The rectangle is 10 wide and 7 high, but both strokes span 6 by 6, x from 1 to 7 and y from 0 to
// 6. The equal, even side keeps the diagonals at 45 degrees and their crossing on a whole
// coordinate, (4, 3).
TEST(USchemeDrawingTest, CrossIsDrawnInAnEvenSquare)
{
    UScheme scheme;
    RecordingDrawDevice device;
    scheme.drawCross(device, Rect(0, 0, 10, 7), colorOf(kRed));
    EXPECT_EQ(device.calls,
              (std::vector<std::string>{"moveTo 1,0", "lineTo 7,6", "moveTo 7,0", "lineTo 1,6"}));
    // The recorded list holds just the moves and lines, so the pen is read from the device, where
    // drawCross leaves it set.
    EXPECT_EQ(device.getPen().width, 2);
    EXPECT_TRUE(device.getPen().antialias);
}

// The horizontal bar is drawn in both states; the vertical one is added only when collapsed, which
// turns the minus into a plus.
TEST(USchemeDrawingTest, ExpandBoxShowsPlusOrMinus)
{
    UScheme scheme;
    for (bool expanded : {false, true})
    {
        Canvas canvas(9, 9);
        scheme.drawExpandBox(*canvas.device, Rect(0, 0, 9, 9), expanded, colorOf(RGB(0, 0, 0)),
                             colorOf(kWhite), colorOf(kRed));
        EXPECT_EQ(canvas.at(4, 4), kRed);
        EXPECT_EQ(canvas.at(2, 4), kRed);
        // (4, 2) lies on the vertical bar alone, above the horizontal one in row 4, so it is the
        // pixel that separates the two signs.
        EXPECT_EQ(canvas.at(4, 2), expanded ? kWhite : kRed);
        EXPECT_EQ(canvas.at(0, 0), RGB(0, 0, 0));
    }
}

// Guards against an outline drawn with whatever pen the device used last.
TEST(USchemeDrawingTest, RoundRectOutlineIsTheBrushNotAnEarlierPen)
{
    Canvas canvas(40, 30);
    canvas.device->setPenColor(12);
    // Drawing a line puts the other pen to use before the fill. It runs in row 29, below the
    // rectangle that ends at 20, so it cannot colour the pixels read later.
    canvas.device->moveTo(Point(0, 29));
    canvas.device->lineTo(Point(39, 29));
    canvas.device->setBrush(UBrush(colorOf(kBlue)));
    canvas.device->fillRoundRect(Rect(2, 2, 30, 20), 6);
    // The middle of the top edge and a point on the left edge, both away from the rounded corners,
    // followed by one inside. All three must have the brush colour.
    EXPECT_EQ(canvas.at(16, 2), kBlue);
    EXPECT_EQ(canvas.at(2, 10), kBlue);
    EXPECT_EQ(canvas.at(16, 10), kBlue);
    // The device's own pen is kept.
    EXPECT_EQ(canvas.device->getPen().color, UColor::standard(12));
}

// The frames, fields and tabs of the standard look, each drawn in a scheme
// whose entries all have colours of their own, so that a pixel tells which
// entry drew it. The rectangle is (4, 4, 24, 18): l 4, t 4, its last pixels
// 23 and 17. Each case is written as scheme_<name>.png for a look.
TEST(USchemeDrawingTest, FramesFieldsAndTabsShowTheirEdgesInTheirEntriesColours)
{
    // Stands in a probe for a pixel that must still have the white of the fresh canvas. It is
    // tested before colorOfEntry is called, so no colour is ever worked out for -1.
    constexpr std::int32_t kUntouched = -1;
    UScheme scheme;
    const std::int32_t entries[] = {
        UScheme::kButtonFace,  UScheme::kButtonHilight, UScheme::kButtonTop,    UScheme::kButtonBottom,
        UScheme::kButtonTop2,  UScheme::kButtonBottom2, UScheme::kFrame,        UScheme::kFrameTop,
        UScheme::kFrameBottom, UScheme::kDataFieldBack, UScheme::kDataFieldTop, UScheme::kDataFieldBottom,
        UScheme::kWindowBack,  UScheme::kDialogBack};
    // Each channel changes steadily with the entry number, so no two entries share a colour: entry
    // 5 gives RGB(70, 155, 75). Green is at most 200, so none is white and taken for untouched.
    // Entry numbers may go up to 20; from 21 on red would pass 255 and wrap, since RGB keeps only
    // the low byte.
    auto colorOfEntry = [](std::int32_t entry)
    { return RGB(10 + entry * 12, 200 - entry * 9, 40 + entry * 7); };
    for (std::int32_t entry : entries)
        scheme.setColor(entry, colorOf(colorOfEntry(entry)));
    scheme.setMetric(UScheme::kScrollBarWidth, 18);

    // One pixel, in canvas coordinates, and the entry whose colour it must show, or kUntouched.
    struct Probe
    {
        Point at;
        std::int32_t entry;
    };
    // One drawing method with its probes. The draw member is a plain function pointer, which lets
    // methods with different parameters share one loop; the lambdas given for it must not capture
    // anything, or they would not convert. The name serves both the trace and the picture file.
    struct Case
    {
        const char* name;
        void (*draw)(UScheme& scheme, UDrawDevice& device, const Rect& rect);
        std::vector<Probe> probes;
    };
    // Edges are mostly read in the middle of a side, at x 14 or y 10, where only one line runs. At
    // a corner two lines meet and the one drawn last wins, so corners are probed only where their
    // colour is part of the look. Probes at 24, 18 or 3 lie just outside the rectangle and catch a
    // line that is off by one.
    const Case cases[] = {
        // Raised: light top and left, shadow bottom and right, nothing inside.
        {"frame3d_raised",
         [](UScheme& s, UDrawDevice& d, const Rect& r) { s.drawFrame3D(d, r, true); },
         {{{4, 10}, UScheme::kFrameTop},
          {{14, 4}, UScheme::kFrameTop},
          {{4, 17}, UScheme::kFrameTop},
          {{23, 10}, UScheme::kFrameBottom},
          {{14, 17}, UScheme::kFrameBottom},
          {{14, 10}, kUntouched},
          {{5, 5}, kUntouched}}},
        {"frame3d_sunken",
         [](UScheme& s, UDrawDevice& d, const Rect& r) { s.drawFrame3D(d, r, false); },
         {{{4, 10}, UScheme::kFrameBottom},
          {{14, 4}, UScheme::kFrameBottom},
          {{23, 10}, UScheme::kFrameTop},
          {{14, 17}, UScheme::kFrameTop},
          {{14, 10}, kUntouched}}},
        {"raised_frame",
         [](UScheme& s, UDrawDevice& d, const Rect& r) { s.drawRaisedFrame(d, r); },
         {{{4, 10}, UScheme::kFrameTop},
          {{14, 4}, UScheme::kFrameTop},
          {{23, 10}, UScheme::kFrameBottom},
          {{14, 17}, UScheme::kFrameBottom},
          {{14, 10}, kUntouched}}},
        // The button frame takes the rectangle as it is: its bottom and
        // right lines lie on the rectangle's right and bottom coordinates.
        // Pressed, light and shadow change sides.
        {"button_frame_released",
         [](UScheme& s, UDrawDevice& d, const Rect& r) { s.drawButtonFrame(d, r, false); },
         {{{4, 10}, UScheme::kButtonTop2},
          {{14, 4}, UScheme::kButtonTop2},
          {{23, 4}, UScheme::kButtonTop2},
          {{24, 4}, UScheme::kButtonBottom},
          {{24, 10}, UScheme::kButtonBottom},
          {{14, 18}, UScheme::kButtonBottom},
          {{23, 17}, kUntouched},
          {{14, 10}, kUntouched}}},
        {"button_frame_pressed",
         [](UScheme& s, UDrawDevice& d, const Rect& r) { s.drawButtonFrame(d, r, true); },
         {{{4, 10}, UScheme::kButtonBottom},
          {{14, 4}, UScheme::kButtonBottom},
          {{23, 4}, UScheme::kButtonBottom},
          {{24, 4}, UScheme::kButtonTop2},
          {{24, 10}, UScheme::kButtonTop2},
          {{14, 18}, UScheme::kButtonTop2},
          {{14, 10}, kUntouched}}},
        // A sunken field on the dialog background: shadow outside and the
        // frame colour inside on the top and left, light and shadow on the
        // bottom and right.
        {"panel_field",
         [](UScheme& s, UDrawDevice& d, const Rect& r) { s.drawPanelField(d, r); },
         {{{4, 10}, UScheme::kFrameBottom},
          {{14, 4}, UScheme::kFrameBottom},
          {{5, 10}, UScheme::kFrame},
          {{14, 5}, UScheme::kFrame},
          {{23, 10}, UScheme::kFrameTop},
          {{14, 17}, UScheme::kFrameTop},
          {{22, 10}, UScheme::kFrameBottom},
          {{14, 16}, UScheme::kFrameBottom},
          {{14, 10}, UScheme::kDialogBack},
          {{24, 10}, kUntouched},
          {{14, 18}, kUntouched}}},
        // The face with a one-colour outline on the rectangle's last pixels.
        {"flat_button",
         [](UScheme& s, UDrawDevice& d, const Rect& r) { s.drawFlatButton(d, r); },
         {{{4, 10}, UScheme::kButtonBottom2},
          {{14, 4}, UScheme::kButtonBottom2},
          {{23, 10}, UScheme::kButtonBottom2},
          {{14, 17}, UScheme::kButtonBottom2},
          {{4, 4}, UScheme::kButtonBottom2},
          {{23, 17}, UScheme::kButtonBottom2},
          {{14, 10}, UScheme::kButtonFace},
          {{24, 10}, kUntouched},
          {{14, 18}, kUntouched}}},
        {"untitled_group_frame",
         [](UScheme& s, UDrawDevice& d, const Rect& r) { s.drawUntitledGroupFrame(d, r); },
         {{{4, 10}, UScheme::kFrameTop},
          {{14, 4}, UScheme::kFrameTop},
          {{23, 10}, UScheme::kFrameBottom},
          {{14, 17}, UScheme::kFrameBottom},
          {{14, 10}, kUntouched}}},
        // The front tab is open on its top, where it joins the page above:
        // only the background there. Its bottom corners are cut.
        {"bottom_tab_front",
         [](UScheme& s, UDrawDevice& d, const Rect& r) { s.drawBottomTab(d, r, true); },
         {{{4, 10}, UScheme::kButtonTop2},
          {{23, 10}, UScheme::kButtonBottom2},
          {{22, 10}, UScheme::kButtonBottom},
          {{14, 17}, UScheme::kButtonBottom2},
          {{14, 16}, UScheme::kButtonBottom},
          {{14, 4}, UScheme::kWindowBack},
          {{14, 5}, UScheme::kWindowBack},
          {{4, 17}, UScheme::kWindowBack},
          {{23, 17}, UScheme::kWindowBack},
          {{14, 10}, UScheme::kWindowBack}}},
        // A tab behind is closed on top by a shadow line one pixel wider
        // on the left, with a darker one below it.
        {"bottom_tab_behind",
         [](UScheme& s, UDrawDevice& d, const Rect& r) { s.drawBottomTab(d, r, false); },
         {{{4, 10}, UScheme::kButtonTop2},
          {{23, 10}, UScheme::kButtonBottom2},
          {{14, 17}, UScheme::kButtonBottom2},
          {{14, 4}, UScheme::kButtonBottom},
          {{3, 4}, UScheme::kButtonBottom},
          {{14, 5}, UScheme::kButtonBottom2},
          {{14, 10}, UScheme::kWindowBack}}},
        {"cell_frame",
         [](UScheme& s, UDrawDevice& d, const Rect& r) { s.drawCellFrame(d, r, false); },
         {{{4, 10}, UScheme::kDataFieldBottom},
          {{14, 4}, UScheme::kDataFieldBottom},
          {{23, 10}, UScheme::kDataFieldTop},
          {{14, 17}, UScheme::kDataFieldTop},
          {{14, 10}, UScheme::kWindowBack}}},
        // Only the sides: the top and bottom rows are the background.
        {"cell_frame_sides",
         [](UScheme& s, UDrawDevice& d, const Rect& r) { s.drawCellFrame(d, r, true); },
         {{{4, 10}, UScheme::kDataFieldBottom},
          {{23, 10}, UScheme::kDataFieldTop},
          {{14, 4}, UScheme::kWindowBack},
          {{14, 17}, UScheme::kWindowBack},
          {{14, 10}, UScheme::kWindowBack}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // 28 by 22 leaves a margin of 4 around the rectangle, so lines on its right and bottom
        // coordinates still land on the canvas. The canvas is new for each case but the scheme is
        // shared, so a method must leave the entries as it found them.
        Canvas canvas(28, 22);
        c.draw(scheme, *canvas.device, Rect(4, 4, 24, 18));
        // The picture is written before the probes are read, so it is there to look at when one of
        // them fails. The name is widened character by character, which is right only for ASCII
        // names.
        EXPECT_TRUE(win32::saveBitmapAsPng(
            canvas.bitmap->getHandle(),
            (u"scheme_" + std::u16string(c.name, c.name + std::strlen(c.name)) + u".png").c_str()));
        for (const Probe& p : c.probes)
            EXPECT_EQ(canvas.at(p.at.x, p.at.y), p.entry == kUntouched ? kWhite : colorOfEntry(p.entry))
                << p.at.x << "," << p.at.y;
    }
}
