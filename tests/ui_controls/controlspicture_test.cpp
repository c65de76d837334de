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

// A dialog-like window of text displays (plain with a title, LED, with a
// border, transparent), text edits (one being edited, with a selection)
// and a text view, written as controls_picture.png into the test's working
// folder (the build folder) for a look.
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
    for (UValue* value : values)
        value->release();
}

// Check boxes and radio buttons in their states (off, on, disabled, the
// cross variant), labels in three alignments, separators both ways, an
// align view centring a label and an alternate view showing its second
// alternative, written as controls_choices_picture.png.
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
    for (UValue* v : values)
        v->release();
}
