// The cross-hair cursor's bands and its preference page: the mask width's
// text, the toggle command and the stored settings.

#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "editing/commands/gaction.h"
#include "editing/trees/ucrosshaircursor.h"
#include "editing/commands/gpreferencemanager.h"
#include "editing/commands/gpreferencevalue.h"
#include "editing/trees/geditcontroller.h"
#include "editing/trees/ucrosshairpreference.h"
#include "files/fattributes.h"
#include "tests/ui_values/viewtesthost.h"

#include <gtest/gtest.h>

namespace
{
// Restores the shared settings a test changes.
struct SettingsGuard
{
    // The destructor runs even when a failed ASSERT leaves the test early, so the next test still
    // starts from these values; the toggle test, for one, expects the cross hair to be on at its
    // start.
    ~SettingsGuard()
    {
        setCrossHairEnabled(true);
        setMaskWidth(2);
        setMaskColor(defaultMaskColor());
        setLineColor(defaultLineColor());
        setLineStyle(0);
    }
};

TEST(CrossHairTest, TheBandsSurroundTheLinesByTheMaskWidth)
{
    SettingsGuard guard;
    ViewTestHost host(200, 100);
    auto* view = host.add(new UView(Rect(0, 0, 200, 100)));
    SharedRef<UCrossHairCursor> cursor(new UCrossHairCursor(view, 0));
    cursor->applyPreferences();
    cursor->setPosition(Point(50, 40));
    Rect horizontal;
    Rect vertical;
    cursor->getBands(horizontal, vertical);
    // With the position at (50, 40) and a mask width of 2, each band begins 2 before its line and
    // ends at 4 past it, 48 to 54 and 38 to 44, and runs the whole length of the view.
    EXPECT_EQ(vertical, Rect(48, 0, 54, 100));
    EXPECT_EQ(horizontal, Rect(0, 38, 200, 44));
    SharedRef<UCrossHairCursor> verticalOnly(new UCrossHairCursor(view, UCrossHairCursor::kNoHorizontal));
    // Both rectangles still hold the first cursor's bands, so an empty horizontal one shows that
    // getBands resets it rather than leaving it as it was.
    verticalOnly->getBands(horizontal, vertical);
    EXPECT_TRUE(horizontal.isEmpty());
}

TEST(CrossHairTest, TheMaskWidthShowsAsTheBandsFullWidth)
{
    SharedRef<MaskWidthValue> value(new MaskWidthValue());
    value->setValue(2);
    String text;
    value->toString(text);
    // The text is twice the value less one, so 2 reads as 3; typing goes the other way, from 5
    // back to 3.
    EXPECT_STREQ(text.text8(), "3");
    struct Case
    {
        const char16_t* typed;
        std::int32_t value;
    };
    // An even width has no exact value: 4 comes down to 2, whose own text is 3. Text that is no
    // number gives 1.
    for (const Case& c : {Case{u"5", 3}, Case{u"4", 2}, Case{u"1", 1}, Case{u"abc", 1}})
    {
        SCOPED_TRACE(String(c.typed).text8());
        value->setString(c.typed);
        EXPECT_EQ(value->getValue(), c.value);
    }
}

TEST(CrossHairTest, TheCommandTogglesTheCrossHairOnlyWhenPerformed)
{
    SettingsGuard guard;
    SharedRef<UCrossHairPreference> page(new UCrossHairPreference());
    UValue* enabled = page->findValue("enabled");
    ASSERT_NE(enabled, nullptr);
    auto send = [&](const char* name)
    {
        SharedRef<GAction> action(new GAction(UCrossHairPreference::kCommandCategory,
                                              UCrossHairPreference::kCommandName));
        FMessage message(name);
        message.setObject("Action", action.get(), false);
        return page->receiveMessage(&message);
    };
    // Both messages are answered with 1; what differs is the shared setting, which the check
    // leaves on and the performance turns off.
    EXPECT_EQ(send("CanInterpret"), 1);
    EXPECT_TRUE(isCrossHairEnabled());
    EXPECT_EQ(send("Interpret"), 1);
    EXPECT_FALSE(isCrossHairEnabled());
    EXPECT_EQ(enabled->getValue(), 0);
    EXPECT_EQ(page->findValue("nothing"), nullptr);
}

TEST(CrossHairTest, ThePageAppliesItsValuesAndRestoresThemFromAttributes)
{
    SettingsGuard guard;
    SharedRef<UCrossHairPreference> page(new UCrossHairPreference());
    page->findValue("maskWidth")->setString(u"5");
    page->findValue("lineStyle")->setValue(1);
    page->apply();
    EXPECT_EQ(getMaskWidth(), 3);
    EXPECT_EQ(getLineStyle(), 1);
    SharedRef<FAttributes> stored(new FAttributes());
    ASSERT_TRUE(page->storeAttributes(stored.get()));
    // Other values go into the shared settings first, so reading 3 and 1 afterwards proves that
    // restoreAttributes writes them through without a call of apply.
    setMaskWidth(1);
    setLineStyle(0);
    ASSERT_TRUE(page->restoreAttributes(stored.get()));
    EXPECT_EQ(getMaskWidth(), 3);
    EXPECT_EQ(getLineStyle(), 1);
    page->resetToDefault();
    page->apply();
    EXPECT_EQ(getMaskWidth(), 2);
    EXPECT_EQ(getLineStyle(), 0);
}
// The pages the editors add to the program's preferences.
TEST(CrossHairTest, TheCrossHairAndToolboxPreferencesJoinTheManager)
{
    SettingsGuard guard;
    EXPECT_FALSE(registerCrossHairPreference(nullptr));
    // The manager has to be the global one before the pages register, since the register functions
    // are not handed a manager.
    auto* manager = new GPreferenceManager;
    GPreferenceManager::setGlobal(manager);
    const char16_t* editing[] = {u"Editing", nullptr};
    EXPECT_TRUE(registerCrossHairPreference(editing));
    EXPECT_TRUE(GEditController::registerPopupToolboxPreference());
    std::vector<GPreference*> found;
    ASSERT_TRUE(manager->collectPreferences(editing, found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0]->getName().equals16(u"Cross Hair Cursor"));
    const char16_t* tools[] = {u"Editing", u"Tools", nullptr};
    found.clear();
    ASSERT_TRUE(manager->collectPreferences(tools, found));
    ASSERT_EQ(found.size(), 1u);
    // The toolbox switch follows the flag both ways.
    auto* toolbox = dynamic_cast<GPreferenceValue*>(found[0]);
    ASSERT_NE(toolbox, nullptr);
    // Starting from off makes the edit to 1 a real change; pending updates are then delivered
    // before the flag is read.
    GEditController::setPopupToolbox(false);
    toolbox->getValue()->editIntValue(1);
    UpdateHandler::instance()->deliverDeferred(nullptr);
    EXPECT_TRUE(GEditController::isPopupToolbox());
    GPreferenceManager::setGlobal(nullptr);
    manager->release();
}
} // namespace
