#include "base/sharedref.h"
#include "probeview.h"
#include "ui/values/uexpandview.h"
#include "ui/values/uexpansionbox.h"
#include "ui/values/uframe.h"
#include "ui/values/uintvalue.h"
#include "ui/values/urackview.h"
#include "ui/values/urowcolumn.h"
#include "ui/values/uscrollview.h"
#include "ui/values/ustringlist.h"
#include "viewtesthost.h"

#include <gtest/gtest.h>

// A window built the way templates build the uploader's: a column of group
// frames holding rows, a separator line, and a scroll view with a border,
// written as views_picture.png into the test's working folder (the build
// folder) for a look.
TEST(ViewsPicture, GroupFramesRowsAndAScrollView)
{
    using L = URowColumnLayout;
    ViewTestHost host(320, 260);
    auto* background =
        host.add(new UFrame(Rect(0, 0, 320, 260), UFrame::kSolidRect, UScheme::kDialogBack, nullptr));
    auto* column = new URowColumn(Rect(0, 0, 10, 10), L::kVertical | L::kEqualSize);
    column->setMargins(8, 8, 8, 8);
    for (const char16_t* title : {u"MIDI Ports", u"Firmware"})
    {
        auto* group = new UFrame(Rect(0, 0, 200, 70), UFrame::kGroupFrame, title);
        auto* row = new URowColumn(Rect(0, 0, 10, 10), L::kHorizontal);
        row->setMargins(6, 6, 6, 6);
        row->addView(new ProbeView(Rect(0, 0, 60, 18), 0x3060C0));
        row->addView(new ProbeView(Rect(0, 0, 110, 18), 0xFFFFFF));
        group->addView(row);
        column->addView(group);
    }
    auto* line = new UFrame(Rect(0, 0, 200, 1), UFrame::kSolidRect, UScheme::kFrameBottom, nullptr);
    column->addView(line);
    auto* list = new ProbeView(Rect(0, 0, 400, 300), 0xF0F0F0);
    for (int k = 0; k < 6; ++k)
        list->addView(new ProbeView(Rect(4, 4 + 22 * k, 390, 22 + 22 * k), k % 2 ? 0xD0E0F0 : 0xFFFFFF));
    auto* scroll = new UScrollView(Rect(0, 0, 200, 70), UScrollView::kBorder, list, 0);
    column->addView(scroll);
    background->addView(column);
    scroll->scrollToY(30);
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"views_picture.png"));

    // The groups are equally wide, stacked 8 apart inside the margins.
    const Rect first = column->getSubViews()[0]->getFrame();
    const Rect second = column->getSubViews()[1]->getFrame();
    EXPECT_EQ(first.left, 8);
    EXPECT_EQ(second.top, first.bottom + 8);
    EXPECT_EQ(first.width(), second.width());
    // The list is scrolled up by 30 pixels: its second row (26 to 44)
    // shows at the client's top.
    Point listOrigin;
    Point clientOrigin;
    scroll->getScrolledView()->localToWindow(listOrigin);
    scroll->getClient()->localToWindow(clientOrigin);
    EXPECT_EQ(listOrigin.y, clientOrigin.y - 30);
    EXPECT_EQ(host.pixel(clientOrigin.x + 10, clientOrigin.y + 5), RGB(0xD0, 0xE0, 0xF0));
}

// The value views: a rack of expand views (the first expanded) with an
// expansion box in each header, a string list with a header, a selected
// and a highlighted row and a separator, written as value_views_picture.png
// for a look.
TEST(ViewsPicture, RackAndStringList)
{
    ViewTestHost host(420, 240);
    host.add(new UFrame(Rect(0, 0, 420, 240), UFrame::kSolidRect, UScheme::kDialogBack, nullptr));

    auto* rack = host.add(new URackView(Rect(8, 8, 168, 8), nullptr));
    SharedRef<UIntValue> states[] = {SharedRef<UIntValue>(new UIntValue(0, 1)),
                                     SharedRef<UIntValue>(new UIntValue(0, 1)),
                                     SharedRef<UIntValue>(new UIntValue(0, 1))};
    const char16_t* const names[] = {u"Input", u"Output", u"Clock"};
    for (int k = 0; k < 3; ++k)
    {
        const char16_t* name = names[k];
        auto* header = new UExpandView(Rect(0, 0, 160, 20), UExpandView::kTitle, name, states[k]);
        header->setName(name);
        header->addView(new UExpansionBox(Rect(140, 0, 160, 20), states[k], UExpansionBox::kTransparent));
        auto* extension = new ProbeView(Rect(0, 0, 160, 40), 0xE8F0F8);
        header->setExtension(extension);
        extension->release();
        rack->addView(header);
    }
    rack->expandFirst();

    auto* list = host.add(new UStringList(Rect(180, 8, 290, 120), 0, u"Ports"));
    for (const char16_t* text : {u"Quellbridge In 1", u"~-~", u"Keyboard", u"Synth"})
        list->addItem(text);
    list->setSelection(2);
    list->setHighlightRow(0);

    host.runIdle();
    EXPECT_TRUE(host.writePng(u"value_views_picture.png"));

    // The expanded first view pushes the others down by its extension.
    EXPECT_EQ(rack->getExpandView(1)->getFrame().top, 60);
    EXPECT_EQ(states[0]->getValue(), 1);
}
