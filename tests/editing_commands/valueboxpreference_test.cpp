/*
 * Follows the mouse mode preference from registration to effect: it is looked up by path, and
 * editing its value must change the mode shared by the value boxes. The manager has to be global
 * before the preference is registered, since registration is not handed one.
 */
#include "editing/commands/valueboxpreference.h"

#include "editing/commands/gpreferencemanager.h"
#include "editing/commands/gpreferencevalue.h"
#include "files/standardfolders.h"
#include "tests/platform/tempfolder.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvaluebox.h"

#include <gtest/gtest.h>

// The preference offers the three modes, shows the mode in use and sets
// the mode of every value box when the user chooses one.
TEST(ValueBoxPreferenceTest, ChoosesTheMouseModeOfEveryValueBox)
{
    HomeEnvironment environment;
    ASSERT_TRUE(setUpStandardFolders(u"Quellflash"));
    auto* manager = new GPreferenceManager;
    GPreferenceManager::setGlobal(manager);
    UValueBox::setMouseMode(UValueBox::kDragStepMode);
    registerMouseModePreference();

    // The path ends with null. The slash belongs to the last name and does not separate levels.
    const char16_t* path[] = {u"Editing", u"Controls", u"Value Box/Time Control Mode", nullptr};
    auto* preference = dynamic_cast<GPreferenceValue*>(manager->getPreference(path));
    ASSERT_NE(preference, nullptr);
    EXPECT_EQ(preference->getKind(), GPreferenceValue::kOptionMenu);
    EXPECT_STREQ(preference->getDefaultsGroup().text8(), "UValueBox");
    EXPECT_STREQ(preference->getDefaultsKey().text8(), "Mouse Mode");
    auto* modes = static_cast<UStringListValue*>(preference->getValue());
    ASSERT_EQ(modes->countStrings(), 3);
    EXPECT_EQ(std::u16string(modes->getStringAt(0)), u"Text Input on Left-Click");
    // The list's index doubles as the mode constant, so no mapping is needed in either direction.
    EXPECT_EQ(modes->getValue(), UValueBox::kDragStepMode) << "the mode in use";

    modes->editIntValue(UValueBox::kTextInputMode);
    EXPECT_EQ(UValueBox::getMouseMode(), UValueBox::kTextInputMode);

    UValueBox::setMouseMode(UValueBox::kDragStepMode);
    // Cleared before the release so that the global pointer never names a manager that is gone.
    GPreferenceManager::setGlobal(nullptr);
    manager->release();
    tearDownStandardFolders();
}
