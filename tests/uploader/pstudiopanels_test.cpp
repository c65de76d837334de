// The studio's panel side and the panel strip: opening panels by menu tag
// and by "Devices" actions, closing an open one on the second request, the
// windows made around what an entry makes, the listeners, and the strip's
// buttons, place and end.

#include "uploader/pstudio.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "tests/ui_shell/windowtest.h"
#include "tests/ui_values/testaction.h"
#include "ui/controls/standardcontrols.h"
#include "ui/controls/ucontrol.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/ubaseview.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/upanel.h"
#include "ui/shell/uwindowmanager.h"
#include "ui/values/commandlookup.h"
#include "ui/values/uintvalue.h"
#include "ui/values/urowcolumn.h"
#include "uploader/ppanelentry.h"
#include "uploader/ppanelstrip.h"
#include "uploader/ppanelstripfactory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{

// What a panel entry's create function makes.
enum class Made
{
    Nothing,
    PlainView,
    BaseView,
    Window,
};

// The data pointer is the one given to the entry's constructor and is read at each call, so the
// value behind it must live as long as the entry. The views differ in size and title, which lets a
// test see whose measures a window took over.
UView* makeContents(void* data)
{
    switch (*static_cast<Made*>(data))
    {
    case Made::Nothing:
        return nullptr;
    case Made::PlainView:
        return new UView(Rect(0, 0, 120, 80), u"Plain");
    case Made::BaseView:
        return new UBaseView(Rect(0, 0, 150, 90), UWindow::kTitle, u"Based");
    case Made::Window:
        return new UPanel(Rect(10, 10, 110, 60), UWindow::kTitle, u"Own");
    }
    return nullptr;
}


// Records the "Device Panel OpenClose" messages it hears.
class PanelListener : public CmObject
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        // The window is kept as a bare pointer without a reference. It is good for comparing, but
        // must not be followed once the panel may have been closed. Other messages are answered
        // with 1 as well, but leave no record.
        if (message->isNamed("Device Panel OpenClose"))
            heard.push_back({static_cast<std::int32_t>(message->getInt("ID")), message->getObject("Window")});
        return 1;
    }
    struct Heard
    {
        std::int32_t id;
        CmObject* window;
    };
    std::vector<Heard> heard;
};

class StudioPanels : public WindowTest
{
protected:
    // The studio is made last, when the schemes, the control maker and the action reader are in
    // place. The previous maker is remembered so that TearDown() can put it back.
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
        previousMaker = UScheme::setStandardControlMaker(makeStandardControl);
        setActionNamesReader(readTestAction);
        studio.emplace();
        studio->addPanelListener(&listener);
    }
    // Taken down in roughly the reverse order: the studio ends while the desktop and the schemes
    // still exist, then the remaining windows are closed, and only then are the schemes released.
    void TearDown() override
    {
        studio.reset();
        setActionNamesReader(nullptr);
        UScheme::setStandardControlMaker(previousMaker);
        desktop().closeAll();
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }
    // Entries named after what they make: "Nothing", "Plain", "Base", "Window".
    void addEntries()
    {
        const char* names[] = {"Nothing", "Plain", "Base", "Window"};
        for (int i = 0; i < 4; ++i)
        {
            // The IDs run from 10 to 13 while the indexes run from 0 to 3, so a test can tell
            // which of the two a message carries. The local reference ends with each pass; the
            // studio keeps the entry.
            SharedRef<PPanelEntry> entry(new PPanelEntry(names[i], makeContents, &made[i], 10 + i));
            studio->addPanelEntry(entry);
        }
    }
    std::int32_t send(FMessage* message)
    {
        // Takes over the new message and releases it after the answer, so callers can write the
        // message directly into the call.
        SharedRef<FMessage> held(message);
        return studio->receiveMessage(message);
    }
    static FMessage* menuSelect(std::int64_t tag)
    {
        auto* message = new FMessage("MenuSelect");
        message->setInt("Tag", tag);
        return message;
    }
    static FMessage* interpret(const char* category, const char* name)
    {
        auto* message = new FMessage("Interpret");
        message->setObject("Action", new TestAction(category, name), true);
        return message;
    }

    // The entries point into this array and the studio knows the listener. Both are declared
    // before the studio and so are destroyed after it.
    Made made[4] = {Made::Nothing, Made::PlainView, Made::BaseView, Made::Window};
    PanelListener listener;
    std::optional<PStudio> studio;
    UScheme::StandardControlMaker previousMaker = nullptr;
};

TEST_F(StudioPanels, MenuTagsOpenThePanelOfTheirIndexAndASecondRequestClosesIt)
{
    addEntries();
    struct Case
    {
        std::int64_t tag;
        std::int32_t answer;
    };
    // Tag 0x12000 stands for entry 0. The tags just below it and at 0x13000 are answered with 0,
    // as not meant for panels. 0x12007 asks for entry 7, which does not exist, and 0x12000 for one
    // that makes nothing; both lie in the range and are answered with 1 although no panel opens.
    for (const Case& c : {Case{0x11FFF, 0}, Case{0x13000, 0}, Case{0x12000 + 7, 1}, Case{0x12000, 1}})
    {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(send(menuSelect(c.tag)), c.answer);
        EXPECT_TRUE(listener.heard.empty()) << "no entry there, or one that makes nothing";
    }

    EXPECT_EQ(send(menuSelect(0x12001)), 1);
    PPanelEntry* plain = studio->getPanelEntry(1);
    ASSERT_NE(plain->getContents(), nullptr);
    // The entry holds only the plain view it made. The window put around it is reached through the
    // view's root.
    auto* window = dynamic_cast<UWindow*>(plain->getContents()->getRootView());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(desktop().containsWindow(window));
    ASSERT_EQ(listener.heard.size(), 1u);
    // Entry 1 was made with the ID 10 + 1, so the message carries the entry's ID and not its
    // index.
    EXPECT_EQ(listener.heard[0].id, 11);
    EXPECT_EQ(listener.heard[0].window, static_cast<CmObject*>(window));

    EXPECT_EQ(send(menuSelect(0x12001)), 1);
    EXPECT_EQ(plain->getContents(), nullptr) << "the second request closed the panel";
    EXPECT_FALSE(desktop().containsWindow(window));
    EXPECT_EQ(listener.heard.size(), 1u) << "closing tells nobody";

    EXPECT_EQ(send(menuSelect(0x12001)), 1);
    EXPECT_NE(plain->getContents(), nullptr) << "a closed panel is made anew";
    EXPECT_EQ(listener.heard.size(), 2u);
}

TEST_F(StudioPanels, WhatAnEntryMakesIsPutIntoAWindowUnlessItIsOne)
{
    addEntries();
    UWindow* plain = studio->openPanel(1);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(dynamic_cast<UDocWindow*>(plain), nullptr);
    // The new window takes its size and title from the view: 120 by 80 and "Plain", as
    // makeContents() made it.
    EXPECT_EQ(plain->getFrame().width(), 120);
    EXPECT_EQ(plain->getFrame().height(), 80);
    EXPECT_EQ(std::u16string(plain->getTitle().text16()), u"Plain");
    EXPECT_EQ(plain->getStyleFlags(), 253u);
    ASSERT_EQ(plain->countSubViews(), 1);
    EXPECT_EQ(plain->getSubViews()[0], studio->getPanelEntry(1)->getContents());

    UWindow* based = studio->openPanel(2);
    ASSERT_NE(based, nullptr);
    // A UBaseView is no window either, so it gets one around it and becomes that window's first
    // subview.
    EXPECT_NE(static_cast<UView*>(based), studio->getPanelEntry(2)->getContents());
    EXPECT_EQ(based->getSubViews().at(0), studio->getPanelEntry(2)->getContents());

    UWindow* own = studio->openPanel(3);
    ASSERT_NE(own, nullptr);
    // A UPanel is already a window, so nothing is wrapped around it: the window returned and the
    // entry's contents are the same object.
    EXPECT_EQ(static_cast<UView*>(own), studio->getPanelEntry(3)->getContents());
    EXPECT_TRUE(own->isVisible());

    // Index 0 exists but makes nothing, 4 is one past the last entry and -1 lies before the first.
    // All three give null.
    EXPECT_EQ(studio->openPanel(0), nullptr);
    EXPECT_EQ(studio->openPanel(4), nullptr);
    EXPECT_EQ(studio->openPanel(-1), nullptr);
}

TEST_F(StudioPanels, DevicesActionsShowTheStripOrOpenPanelsByName)
{
    addEntries();
    struct Case
    {
        const char* category;
        const char* name;
        std::int32_t answer;
    };
    // The first case has a panel's name in a foreign category. The second has the right category,
    // but "Setup" is left to others, unlike the name "Unknown" further down, which is answered
    // with 1.
    const Case refused[] = {{"Windows", "Plain", 0}, {"Devices", "Setup", 0}};
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(interpret(c.category, c.name)), c.answer);
    }
    EXPECT_EQ(studio->getPanelEntry(1)->getContents(), nullptr);

    EXPECT_EQ(send(interpret("Devices", "Plain")), 1);
    EXPECT_NE(studio->getPanelEntry(1)->getContents(), nullptr);
    EXPECT_EQ(send(interpret("Devices", "Unknown")), 1) << "handled, though no entry has that name";

    EXPECT_EQ(studio->getPanelStrip(), nullptr);
    EXPECT_EQ(send(interpret("Devices", "Show Panel")), 1);
    PPanelStrip* strip = studio->getPanelStrip();
    ASSERT_NE(strip, nullptr);
    // Unlike a panel, the strip is not closed by a second request.
    EXPECT_EQ(send(interpret("Devices", "Show Panel")), 1);
    EXPECT_EQ(studio->getPanelStrip(), strip) << "a second request brings the same strip forward";
}

TEST_F(StudioPanels, StripButtonsAreEquallyWideAndOpenTheirEntries)
{
    // The longest name stands in the middle, so the first button can only match the others if it
    // was widened beyond its own text. All three entries share one Made value, yet each makes a
    // view of its own.
    const char* names[] = {"A", "A much longer panel name", "Mid name"};
    for (int i = 0; i < 3; ++i)
    {
        SharedRef<PPanelEntry> entry(new PPanelEntry(names[i], makeContents, &made[1], i));
        studio->addPanelEntry(entry);
    }
    studio->showPanelStrip();
    PPanelStrip* strip = studio->getPanelStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(std::u16string(strip->getTitle().text16()), u"Devices");

    ASSERT_EQ(strip->countSubViews(), 2);
    // The buttons are in the strip's second subview, in the order of the entries.
    auto* column = dynamic_cast<URowColumn*>(strip->getSubViews()[1]);
    ASSERT_NE(column, nullptr);
    ASSERT_EQ(column->countSubViews(), 3);
    std::int32_t widest = 0;
    for (int i = 0; i < 3; ++i)
    {
        auto* button = dynamic_cast<UControl*>(column->getSubViews()[i]);
        ASSERT_NE(button, nullptr);
        // A button's tag is 1000 plus the index of its entry; the strip finds the entry again by
        // this number.
        EXPECT_EQ(button->getTag(), 1000 + i);
        EXPECT_EQ(std::u16string(button->getTitle().text16()), std::u16string(String(names[i]).text16()));
        if (i == 0)
            widest = button->getFrame().width();
        EXPECT_EQ(button->getFrame().width(), widest) << "every button as wide as the widest";
    }
    // Equal widths of zero would pass the loop above, so the width is also measured against the
    // height.
    EXPECT_GT(widest, dynamic_cast<UControl*>(column->getSubViews()[0])->getFrame().height());

    // At the right edge: the window's border may keep it a few pixels in.
    const Rect screen = desktop().getScreenRect();
    Point position;
    strip->getPosition(position);
    EXPECT_LE(position.x + column->getFrame().width(), screen.right);
    EXPECT_GE(position.x + column->getFrame().width(), screen.right - 8);
    EXPECT_EQ(position.y, screen.top + 100);

    // The buttons' values report to the strip.
    SharedRef<UIntValue> value(new UIntValue);
    // Both tags lie below 1000 and so belong to no button. The strip must ignore them, as it must
    // the sender below that is no value at all.
    for (const std::int32_t tag : {999, 0})
    {
        value->setTag(tag);
        strip->updateFrom(value, 1);
    }
    SharedRef<UView> notAValue(new UView(Rect(0, 0, 1, 1)));
    strip->updateFrom(notAValue, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(studio->getPanelEntry(i)->getContents(), nullptr);
    // 1002 - 1000 gives index 2, the third entry. Calling updateFrom() directly stands in for a
    // press of the button.
    value->setTag(1002);
    strip->updateFrom(value, 1);
    EXPECT_NE(studio->getPanelEntry(2)->getContents(), nullptr);
    strip->updateFrom(value, 1);
    EXPECT_EQ(studio->getPanelEntry(2)->getContents(), nullptr) << "pressed again, the panel closes";
}

TEST_F(StudioPanels, AnEmptyStripStandsAtTheScreensRightEdgeAndEndsWithTheStudiosStop)
{
    // The studio is started so that the stop at the end has something to stop; no entries are
    // added, which leaves the column without buttons.
    ASSERT_TRUE(studio->startStudio());
    studio->showPanelStrip();
    PPanelStrip* strip = studio->getPanelStrip();
    ASSERT_NE(strip, nullptr);
    auto* column = dynamic_cast<URowColumn*>(strip->getSubViews().at(1));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->countSubViews(), 0);
    Point size;
    strip->getSize(size);
    EXPECT_EQ(size.x, column->getFrame().width());
    Point position;
    strip->getPosition(position);
    EXPECT_LE(position.x + size.x, desktop().getScreenRect().right);
    EXPECT_GE(position.x + size.x, desktop().getScreenRect().right - 8);

    ASSERT_TRUE(studio->stopStudio());
    EXPECT_EQ(studio->getPanelStrip(), nullptr) << "the studio closed the strip and heard of its end";
    // Looks on the desktop as well, since a cleared pointer in the studio alone would not prove
    // that the window is gone.
    EXPECT_EQ(desktop().findWindowByTitle(u"Devices"), nullptr);
}

TEST_F(StudioPanels, RemovingAllDevicesRemovesThePanelEntries)
{
    addEntries();
    // One panel is opened first, which gives the listener its single message. The count of 1 at
    // the end then shows that the later request opened nothing.
    ASSERT_NE(studio->openPanel(1), nullptr);
    studio->removeAllDevices();
    EXPECT_EQ(studio->countPanelEntries(), 0);
    EXPECT_EQ(send(menuSelect(0x12001)), 1);
    EXPECT_EQ(listener.heard.size(), 1u);
}

} // namespace

TEST_F(StudioPanels, AWindowLayoutBringsTheStripBackWhereItStood)
{
    // Ends any manager left from before, so the instance made next starts without its layouts. The
    // test releases its own manager at the end for the same reason.
    UWindowManager::releaseInstance();
    UWindowManager& manager = *UWindowManager::instance();
    (new PPanelStripFactory)->release(); // the manager keeps it
    manager.initProject(nullptr);
    addEntries();
    studio->showPanelStrip();
    ASSERT_NE(studio->getPanelStrip(), nullptr);
    // A place away from the default one at the right edge, so that finding the strip here again
    // can only come from the layout.
    studio->getPanelStrip()->setPosition(Point(40, 60));
    ASSERT_EQ(manager.newLayout(false), 0);

    // With the strip closed and the studio's pointer null, the strip seen after the restore must
    // be a new one. Its four buttons come from the entries, which the studio kept.
    ASSERT_TRUE(studio->getPanelStrip()->close());
    ASSERT_EQ(studio->getPanelStrip(), nullptr);
    ASSERT_TRUE(manager.restoreLayout(0));
    PPanelStrip* strip = studio->getPanelStrip();
    ASSERT_NE(strip, nullptr) << "the studio shows its strip again";
    Point position;
    strip->getPosition(position);
    EXPECT_EQ(position, Point(40, 60));
    EXPECT_EQ(dynamic_cast<URowColumn*>(strip->getSubViews().at(1))->countSubViews(), 4);

    // Restored again, the strip on the desktop is taken, not a second one.
    strip->setPosition(Point(300, 200));
    ASSERT_TRUE(manager.restoreLayout(0));
    EXPECT_EQ(studio->getPanelStrip(), strip);
    std::vector<UWindow*> strips;
    desktop().collectWindowsByClass("PPanelStrip", strips);
    EXPECT_EQ(strips.size(), 1u);
    strip->getPosition(position);
    EXPECT_EQ(position, Point(40, 60));
    UWindowManager::releaseInstance();
}
