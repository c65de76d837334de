#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/utextdisplay.h"
#include "ui/controls/utextedit.h"
#include "ui/controls/utextview.h"
#include "ui/values/uframe.h"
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
