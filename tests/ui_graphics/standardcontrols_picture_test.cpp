// The picture of a scheme's standard control drawing: buttons (up, pressed,
// default, disabled), frames, check and radio marks, focus rectangles, text
// and a progress bar, drawn into an offscreen and written to
// "standard_controls.png" in the test's working folder (the build folder)
// for a person to look at. The test itself checks a few pixels only.

#include "canvas.h"
#include "platform/win32.h"
#include "ui/graphics/uscheme.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;

// A classic default button: a black frame around a raised button.
void drawDefaultButton(UScheme& scheme, UDrawDevice& device, const Rect& rect, const char16_t* title)
{
    device.setPenColor(UColor::kBlack);
    device.frameRect(rect);
    Rect inner = rect;
    inner.inset(1);
    scheme.drawButton(device, inner, title);
}

// A disabled button: the raised face with an engraved grey title.
void drawDisabledButton(UScheme& scheme, UDrawDevice& device, const Rect& rect, const char16_t* title)
{
    scheme.drawButton(device, rect, nullptr);
    UFont font(scheme.getFont(UScheme::kMessageFont));
    Rect shadow = rect;
    shadow.offset(1, 1);
    font.setColor(scheme.getColor(UScheme::kButtonTop2));
    device.setFont(font);
    device.drawStringInRect(title, shadow, 0, 0);
    font.setColor(scheme.getColor(UScheme::kButtonBottom));
    device.setFont(font);
    device.drawStringInRect(title, rect, 0, 0);
}

// A radio mark: a sunken white circle, with a dot when selected.
void drawRadioMark(UScheme& scheme, UDrawDevice& device, const Rect& rect, bool selected)
{
    device.setBrush(scheme.getBrush(UScheme::kDataFieldBack));
    device.fillArc(rect, 0, 2 * kPi);
    device.setPen(scheme.getPen(UScheme::kButtonBottom));
    device.frameArc(rect, kPi * 0.75f, kPi);
    device.setPen(scheme.getPen(UScheme::kButtonTop2));
    device.frameArc(rect, -kPi * 0.25f, kPi);
    if (selected)
    {
        Rect dot = rect;
        dot.inset(rect.width() / 2 - 2);
        device.setBrushColor(UColor::kBlack);
        device.fillArc(dot, 0, 2 * kPi);
    }
}

void drawLabel(UScheme& scheme, UDrawDevice& device, const Rect& rect, const char16_t* text)
{
    device.setFont(scheme.getFont(UScheme::kLabelFont));
    scheme.drawLabelText(device, rect, text);
}

void drawFocus(UDrawDevice& device, const Rect& rect)
{
    UPen dotted;
    dotted.style = 1;
    device.setPen(dotted);
    device.frameRect(rect);
}
} // namespace

TEST(StandardControlsPicture, DrawsAClassicControlFace)
{
    UScheme scheme;
    scheme.loadSystemColors();
    scheme.loadDefaultFonts();
    Canvas canvas(360, 260);
    UDrawDevice& device = *canvas.device;
    device.setBrush(scheme.getBrush(UScheme::kDialogBack));
    device.fillRect(Rect(0, 0, 360, 260));

    // Buttons.
    scheme.drawButton(device, Rect(10, 10, 90, 33), u"Up");
    scheme.drawSunkenButton(device, Rect(100, 10, 180, 33), u"Pressed", false);
    drawDefaultButton(scheme, device, Rect(190, 9, 272, 34), u"Default");
    drawFocus(device, Rect(195, 14, 267, 29));
    drawDisabledButton(scheme, device, Rect(280, 10, 350, 33), u"Disabled");

    // Frames.
    scheme.drawGroupFrame(device, Rect(10, 45, 170, 150), u"Options");
    scheme.drawEtchedGroupFrame(device, Rect(180, 45, 350, 150), u"Etched");

    // Check boxes, in the classic sunken white box, and radio marks.
    const char16_t* checkTexts[] = {u"Off", u"On", u"Mixed"};
    for (std::int32_t i = 0; i < 3; ++i)
    {
        const Rect box(22, 70 + 22 * i, 35, 83 + 22 * i);
        scheme.drawDataField(device, box);
        if (i == 1)
            scheme.drawCheckMark(device, box, scheme.getColor(UScheme::kText));
        if (i == 2)
            scheme.drawCheckBox(device, box, 2, scheme.getColor(UScheme::kDataFieldBack),
                                scheme.getColor(UScheme::kDataFieldBack), scheme.getColor(UScheme::kText), 9);
        drawLabel(scheme, device, Rect(38, 68 + 22 * i, 160, 86 + 22 * i), checkTexts[i]);
    }
    drawFocus(device, Rect(40, 91, 70, 107));
    const char16_t* radioTexts[] = {u"First", u"Second"};
    for (std::int32_t i = 0; i < 2; ++i)
    {
        drawRadioMark(scheme, device, Rect(192, 70 + 22 * i, 204, 82 + 22 * i), i == 0);
        drawLabel(scheme, device, Rect(208, 67 + 22 * i, 340, 85 + 22 * i), radioTexts[i]);
    }
    scheme.drawSeparator(device, Rect(190, 118, 340, 120));
    scheme.drawArrow(device, Rect(190, 122, 210, 142), true);
    scheme.drawArrow(device, Rect(212, 122, 232, 142), false);

    // A data field with text, a progress bar in a sunken field, tabs.
    scheme.drawDataField(device, Rect(10, 160, 170, 180));
    device.setFont(scheme.getFont(UScheme::kDataFont));
    scheme.drawLabelText(device, Rect(10, 160, 170, 180), u"Firmware 1.04");
    scheme.drawDataField(device, Rect(180, 160, 350, 180));
    scheme.drawProgress(device, Rect(182, 162, 348, 178), 0.6f, u"60%");
    scheme.drawTopTab(device, Rect(10, 195, 70, 215), true);
    scheme.drawTopTab(device, Rect(70, 197, 130, 215), false);
    device.setFont(scheme.getFont(UScheme::kLabelFont));
    device.drawStringInRect(u"Setup", Rect(10, 195, 70, 215), 0, 0);
    device.drawStringInRect(u"Ports", Rect(70, 197, 130, 215), 0, 0);
    scheme.drawRaisedPanel(device, Rect(10, 215, 350, 250));
    drawLabel(scheme, device, Rect(12, 222, 340, 244), u"Quellbridge connected on port 1");

    EXPECT_TRUE(win32::saveBitmapAsPng(canvas.bitmap->getHandle(), u"standard_controls.png"));

    // Grey face, light top-left and dark bottom-right edges.
    EXPECT_EQ(canvas.at(50, 30), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(canvas.at(10, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(canvas.at(89, 20), GetSysColor(COLOR_3DDKSHADOW));
    // The progress bar's done part.
    EXPECT_EQ(canvas.at(190, 170), UColor::standard(18).toColorRef());
}
