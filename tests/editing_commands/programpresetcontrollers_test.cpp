// The preset controllers that layers below the editing layer ask for: over a
// list of the program's pool, on the holder's storage.

#include "editing/commands/programpresetcontrollers.h"

#include "base/sharedref.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"
#include "editing/commands/upresetcontroller.h"
#include "editing/commands/upresetlistvalue.h"
#include "files/fattributes.h"
#include "ui/shell/ipresetstorage.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A holder whose state is one number.
class NumberStorage : public IPresetStorage
{
public:
    // The whole state travels as one integer attribute under the key "level", the same key that
    // applyPresetObject reads back.
    CmObject* createPresetObject(CmObject*) override
    {
        auto* attributes = new FAttributes;
        attributes->setInt64("level", level);
        return attributes;
    }
    void applyPresetObject(CmObject*, CmObject* object) override
    {
        // An object of another class fails the cast and leaves the level as it was.
        if (auto* attributes = dynamic_cast<FAttributes*>(object))
            attributes->getInt("level", level);
    }
    std::int64_t level = 0;
};

class FixedName : public IPresetNameCallback
{
public:
    // Supplies a fixed name and reports success, so storePreset can finish without a user.
    bool askPresetName(CmObject*, String& name) override
    {
        name.assign16(u"Loud");
        return true;
    }
};

TEST(ProgramPresetControllers, AreInstalledAndStoreAndApplyTheHoldersState)
{
    ASSERT_EQ(PresetControllers::get(), &ProgramPresetControllers::instance());
    NumberStorage storage;
    // A controller needs both a list name and a storage; leaving out either one gives null.
    EXPECT_EQ(PresetControllers::get()->createPresetController(u"", &storage), nullptr);
    EXPECT_EQ(PresetControllers::get()->createPresetController(u"Number Presets", nullptr), nullptr);

    SharedRef<FController> made(PresetControllers::get()->createPresetController(u"Number Presets", &storage));
    auto* controller = dynamic_cast<UPresetController*>(made.get());
    ASSERT_NE(controller, nullptr);
    UPresetListValue* value = controller->getPresetValue();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::u16string(value->getList()->getName().text16()), u"Number Presets");

    FixedName name;
    value->setNameCallback(&name);
    // The level is 7 when stored and 1 before the preset is chosen, so a final 7 can have come
    // only from the preset.
    storage.level = 7;
    ASSERT_TRUE(value->storePreset(nullptr));
    storage.level = 1;
    value->setValue(0);
    EXPECT_EQ(storage.level, 7);

    // The list belongs to the program's pool, not to this test, so the stored preset is taken out
    // again. Removing index 0 until the count is zero empties it.
    FPresetList* list = value->getList();
    while (list->countPresets() > 0)
        list->removePreset(0);
}
} // namespace
