#include "tests/platform/inkbounds.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ualignview.h"
#include "ui/controls/ualternateview.h"
#include "ui/controls/ucustomcheckbox.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/useparator.h"
#include "ui/controls/utextdisplay.h"
#include "ui/controls/utextedit.h"
#include "ui/controls/utextview.h"
#include "ui/values/uframe.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kShadow = RGB(128, 128, 128);

bool isLitGreen(COLORREF c)
{
    return GetGValue(c) > 200 && GetRValue(c) < 120 && GetBValue(c) < 120;
}

std::int32_t centre(const Rect& r)
{
    return (r.left + r.right) / 2;
}
} // namespace

// A dialog-like window of text displays (plain with a title, LED, with a
// border, transparent), text edits (one being edited, with a selection)
// and a text view, written as controls_picture.png into the test's working
// folder (the build folder) for a look; then what the picture shows is
// checked where each control lies.
TEST(ControlsPicture, TextDisplaysAndEdits)
{
    ViewTestHost host(360, 230);
    host.add(new UFrame(Rect(0, 0, 360, 230), UFrame::kSolidRect, UScheme::kDialogBack, nullptr));
    const struct
    {
        std::uint32_t style;
        const char16_t* text;
        const char16_t* title;
    } displays[] = {
        {0, u"2.14", u"Firmware version"},
        {UTextDisplay::kLed, u"READY", nullptr},
        {UTextDisplay::kBorder, u"14 Dec 2026", u"Date"},
        {UTextDisplay::kTransparent, u"Transparent status line", nullptr},
        {UTextDisplay::kFitString | UTextDisplay::kBorder,
         u"A long text that does not fit its field, cut in the middle", nullptr},
    };
    std::int32_t y = 10;
    std::vector<UValue*> values;
    for (const auto& d : displays)
    {
        auto* value = new UStringValue(d.text);
        values.push_back(value);
        auto* display = host.add(new UTextDisplay(Rect(10, y, 250, y + 20), d.style, value, d.title, -1));
        if (d.style & UTextDisplay::kLed)
        {
            UFont lit = display->getFont();
            lit.setColor(RgbColor(0x4000, 0xFFFF, 0x4000));
            display->setFont(lit);
        }
        y += 26;
    }
    host.add(new UTextEdit(Rect(10, y, 200, y + 20), UTextDisplay::kBorder, u"Quellbridge", u"Name", -1));
    y += 26;
    auto* edit =
        host.add(new UTextEdit(Rect(10, y, 200, y + 20), UTextDisplay::kBorder, u"Port 1", nullptr, -1));
    edit->takeFocus();
    host.key(UKeyCode::kHome);
    host.key(UKeyCode::kRight);
    for (int k = 0; k < 3; ++k)
        host.key(UKeyCode::kRight, 0, UKeyCode::kShift);
    host.add(new UTextView(Rect(210, 160, 350, 220), u"A text view\nof two lines", UTextView::kAlignLeft,
                           nullptr));
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"controls_picture.png"));
    auto at = [&](std::int32_t x, std::int32_t y) { return host.pixel(x, y); };
    auto dark = [&](const Rect& area) { return inkBounds(area, at, isDark); };
    auto colored = [&](COLORREF color) { return [color](COLORREF c) { return c == color; }; };

    // A titled display: its value's dark text on a white field, the title's
    // dark text on the dialog's background to the right of the field.
    EXPECT_EQ(host.pixel(12, 12), kWhite);
    const Rect field = inkBounds(Rect(10, 12, 250, 13), at, colored(kWhite));
    const Rect value = dark(Rect(field.left, 10, field.right, 30));
    ASSERT_FALSE(value.isEmpty());
    EXPECT_LT(value.left, field.left + 10);
    const Rect title = dark(Rect(field.right, 10, 260, 30));
    ASSERT_FALSE(title.isEmpty());
    EXPECT_GT(title.width(), 4 * value.width()) << "\"Firmware version\" is the longer text";
    EXPECT_EQ(host.pixel(title.right + 2, 20),
              UScheme::getCurrent()->getColor(UScheme::kDialogBack).toColorRef());

    // The LED: lit green letters centred on a black field, nothing dark
    // left of the display.
    EXPECT_EQ(host.pixel(14, 46), kBlack);
    EXPECT_EQ(host.pixel(246, 46), kBlack);
    const Rect lit = inkBounds(Rect(10, 36, 250, 56), at, isLitGreen);
    ASSERT_FALSE(lit.isEmpty());
    EXPECT_NEAR(centre(lit), 130, 3);
    EXPECT_TRUE(dark(Rect(0, 36, 10, 56)).isEmpty());

    // The bordered display: a sunken frame, shadow outside and black inside
    // on its left, around a white field.
    EXPECT_EQ(host.pixel(10, 72), kShadow);
    EXPECT_EQ(host.pixel(11, 72), kBlack);
    EXPECT_EQ(host.pixel(13, 64), kWhite);

    // The transparent display: the dialog's grey shows through, the text
    // is centred.
    EXPECT_EQ(host.pixel(14, 98), UScheme::getCurrent()->getColor(UScheme::kDialogBack).toColorRef());
    EXPECT_NEAR(centre(dark(Rect(10, 88, 250, 108))), 130, 3);

    // The text too long for its field keeps both its ends and shows three
    // dots between them: ink on the baseline with none above or below it,
    // nor beside it above.
    const Rect fitted = dark(Rect(13, 116, 247, 131));
    ASSERT_FALSE(fitted.isEmpty());
    EXPECT_LT(fitted.left, 20);
    EXPECT_GT(fitted.right, 230);
    std::vector<std::int32_t> dots;
    const std::int32_t baseline = fitted.bottom - 3;
    for (std::int32_t x = fitted.left; x < fitted.right; ++x)
        if (isDark(host.pixel(x, baseline)) && dark(Rect(x - 1, fitted.top, x + 2, baseline)).isEmpty() &&
            dark(Rect(x, baseline + 1, x + 1, fitted.bottom)).isEmpty())
            dots.push_back(x);
    ASSERT_EQ(dots.size(), 3u) << "baseline " << baseline;
    EXPECT_LT(dots.back() - dots.front(), 12);
    EXPECT_NEAR((dots.front() + dots.back()) / 2, 130, 30);

    // The edit being edited: "P" in dark ink, then "ort" in white on the
    // selection's dark blue, then "1" in dark ink again.
    const Rect selection = inkBounds(Rect(12, 168, 198, 184), at, colored(RGB(0, 0, 128)));
    ASSERT_FALSE(selection.isEmpty());
    EXPECT_FALSE(dark(Rect(12, 168, selection.left, 184)).isEmpty());
    EXPECT_FALSE(inkBounds(selection, at, colored(kWhite)).isEmpty());
    EXPECT_FALSE(dark(Rect(selection.right + 1, 168, 198, 184)).isEmpty());
    EXPECT_LT(selection.width(), 3 * (selection.left - 12)) << "three letters of six";

    // The text view: two lines of text, one below the other, from its left.
    const std::vector<Rect> lines = inkLines(Rect(210, 160, 350, 220), at, isDark);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[0].left, 214);
    EXPECT_LT(lines[1].left, 214);
    EXPECT_GT(lines[1].top, lines[0].bottom);
    for (UValue* value : values)
        value->release();
}

// Check boxes and radio buttons in their states (off, on, disabled, the
// cross variant), labels in three alignments, separators both ways, an
// align view centring a label and an alternate view showing its second
// alternative, written as controls_choices_picture.png; then what the
// picture shows is checked where each control lies.
TEST(ControlsPicture, ChoicesLabelsAndSeparators)
{
    ViewTestHost host(360, 230);
    host.add(new UFrame(Rect(0, 0, 360, 230), UFrame::kSolidRect, UScheme::kDialogBack, nullptr));
    std::vector<UValue*> values;
    auto value = [&](std::int32_t v, bool enabled)
    {
        auto* made = new UIntValue(0, 1);
        made->setValue(v);
        made->setEnabled(enabled);
        values.push_back(made);
        return made;
    };
    host.add(new UCustomCheckBox(Rect(10, 10, 10, 30), value(0, true), u"Verify after upload"));
    host.add(new UCustomCheckBox(Rect(10, 32, 10, 52), value(1, true), u"Reset when done"));
    host.add(new UCustomCheckBox(Rect(10, 54, 10, 74), value(1, false), u"Disabled and on"));
    host.add(new UCrossCheckBox(Rect(10, 76, 10, 96), value(1, true), u"Cross"));
    auto* focused = host.add(new UCustomCheckBox(Rect(10, 98, 10, 118), value(0, true), u"With the focus"));
    focused->takeFocus();
    host.add(new UCustomRadioButton(Rect(190, 10, 190, 30), value(0, true), u"Port A"));
    host.add(new UCustomRadioButton(Rect(190, 32, 190, 52), value(1, true), u"Port B"));
    host.add(new UCustomRadioButton(Rect(190, 54, 190, 74), value(1, false), u"Disabled"));
    host.add(new USeparator(Rect(180, 10, 182, 118)));
    host.add(new USeparator(Rect(10, 126, 350, 128)));
    host.add(new ULabel(Rect(10, 134, 350, 150), u"Left label", ULabel::kAlignLeft, 0));
    host.add(new ULabel(Rect(10, 134, 350, 150), u"Right label", ULabel::kAlignRight, 0));
    host.add(new ULabel(Rect(10, 150, 350, 166), u"Centred label", 0, 0));
    auto* align = host.add(
        new UAlignView(Rect(10, 170, 350, 196), UAlignView::kHCenter | UAlignView::kVCenter, nullptr));
    align->addView(new UFrame(Rect(0, 0, 120, 20), UFrame::kFrameRect, UScheme::kFrame, nullptr));
    auto* alternate = host.add(new UAlternateView(Rect(10, 200, 350, 220), value(1, true), 0));
    alternate->addView(new ULabel(Rect(0, 0, 340, 20), u"Hidden alternative", ULabel::kAlignLeft, 0));
    alternate->addView(new ULabel(Rect(0, 0, 340, 20), u"Status: upload complete", ULabel::kAlignLeft, 0));
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"controls_choices_picture.png"));
    auto at = [&](std::int32_t x, std::int32_t y) { return host.pixel(x, y); };
    auto dark = [&](const Rect& area) { return inkBounds(area, at, isDark); };
    const COLORREF dialogBack = UScheme::getCurrent()->getColor(UScheme::kDialogBack).toColorRef();

    // The check boxes, one row of 22 pixels each from y 10: a sunken box
    // (shadow, then black) on the left of each, white inside when enabled,
    // the dialog's grey when not; the mark in the box when on; the label
    // in dark text right of the box, greyed when disabled.
    struct Box
    {
        const char* name;
        std::int32_t top;
        bool marked;
        bool enabled;
    };
    for (const Box& box :
         {Box{"off", 10, false, true}, Box{"on", 32, true, true}, Box{"disabled and on", 54, true, false},
          Box{"cross", 76, true, true}, Box{"focused", 98, false, true}})
    {
        SCOPED_TRACE(box.name);
        const std::int32_t middle = box.top + 10;
        EXPECT_EQ(host.pixel(10, middle), kShadow);
        EXPECT_EQ(host.pixel(11, middle), kBlack);
        const Rect inside(12, box.top + 6, 21, box.top + 14);
        EXPECT_EQ(dark(inside).isEmpty(), !box.marked);
        EXPECT_EQ(host.pixel(20, box.top + 6), box.enabled ? kWhite : dialogBack);
        const Rect label = dark(Rect(24, box.top, 178, box.top + 20));
        EXPECT_EQ(label.isEmpty(), !box.enabled);
        if (box.enabled)
        {
            EXPECT_GT(label.width(), 20);
        }
    }
    // The tick rises to the box's top right only; the cross reaches both
    // top corners.
    EXPECT_TRUE(dark(Rect(12, 38, 15, 40)).isEmpty());
    EXPECT_FALSE(dark(Rect(17, 38, 21, 40)).isEmpty());
    EXPECT_FALSE(dark(Rect(12, 82, 15, 84)).isEmpty());
    EXPECT_FALSE(dark(Rect(17, 82, 21, 84)).isEmpty());
    // The focus: a dotted frame around the label, a line of dots above its
    // text where the other labels have none.
    const Rect focusFrame = dark(Rect(24, 98, 178, 118));
    std::int32_t dotsOnTop = 0;
    for (std::int32_t x = focusFrame.left; x < focusFrame.right; ++x)
        dotsOnTop += isDark(host.pixel(x, focusFrame.top)) ? 1 : 0;
    EXPECT_GT(dotsOnTop, focusFrame.width() / 3);
    EXPECT_LT(dotsOnTop, focusFrame.width()) << "dotted, not solid";
    EXPECT_EQ(dark(Rect(24, 10, 178, 30)).top, 16) << "an unfocused label's ink starts at its text";

    // Radio buttons: the dot in the circle when on, the label greyed when
    // disabled.
    EXPECT_TRUE(dark(Rect(193, 16, 201, 24)).isEmpty());
    EXPECT_EQ(dark(Rect(193, 38, 201, 46)), Rect(195, 40, 198, 43));
    EXPECT_EQ(dark(Rect(193, 60, 201, 68)), Rect(195, 62, 198, 65));
    EXPECT_FALSE(dark(Rect(205, 10, 360, 30)).isEmpty());
    EXPECT_TRUE(dark(Rect(205, 54, 360, 74)).isEmpty());

    // The separators: light, then shadow.
    EXPECT_EQ(host.pixel(180, 50), kWhite);
    EXPECT_EQ(host.pixel(181, 50), kShadow);
    EXPECT_EQ(host.pixel(100, 126), kWhite);
    EXPECT_EQ(host.pixel(100, 127), kShadow);

    // The labels at their sides and centred.
    const Rect both = dark(Rect(10, 134, 350, 150));
    EXPECT_LE(both.left, 12);
    EXPECT_GE(both.right, 346);
    EXPECT_TRUE(dark(Rect(120, 134, 240, 150)).isEmpty()) << "nothing between the left and right labels";
    EXPECT_NEAR(centre(dark(Rect(10, 150, 350, 166))), 180, 3);

    // The align view puts its 120 by 20 frame in the middle of its 340 by 26.
    EXPECT_EQ(dark(Rect(10, 170, 350, 196)), Rect(120, 173, 240, 193));

    // The alternate view shows its second label: its ink is that of the
    // same label drawn alone.
    const Rect shown = dark(Rect(10, 200, 350, 220));
    for (UValue* v : values)
        v->release();
    auto alone = [](const char16_t* text)
    {
        ViewTestHost single(360, 20);
        single.add(new ULabel(Rect(10, 0, 350, 20), text, ULabel::kAlignLeft, 0));
        single.runIdle();
        return inkBounds(
            Rect(0, 0, 360, 20), [&](std::int32_t x, std::int32_t y) { return single.pixel(x, y); }, isDark);
    };
    const Rect second = alone(u"Status: upload complete");
    EXPECT_EQ(shown.width(), second.width());
    EXPECT_EQ(shown.left, second.left);
    EXPECT_NE(shown.width(), alone(u"Hidden alternative").width());
}
