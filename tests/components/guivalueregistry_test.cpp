/*
 * Checks how a text key such as "ctrl:int:0:127:64" becomes a value object and who shares the
 * result. The first test calls makeValue directly and needs no registry, the next two look keys up
 * in a registry of their own, and the last goes through the free function findGuiValue. Each
 * successful find hands the caller a reference, so the tests give back what they were handed, by
 * release() or through a SharedRef.
 */
#include "components/guivalueregistry.h"

#include "base/sharedref.h"
#include "ui/description/guivaluelookup.h"
#include "ui/values/icontroller.h"
#include "ui/values/uintvalue.h"
#include "ui/values/uvalue.h"

#include <gtest/gtest.h>

namespace
{
// Controllers are only compared by address here.
IController* controller(int n)
{
    // controller(1) is 0x1000 and controller(2) is 0x2000: distinct and not null, but with no
    // object behind them, so nothing may call through them.
    return reinterpret_cast<IController*>(static_cast<std::uintptr_t>(0x1000 * n));
}
} // namespace

TEST(GuiValueRegistry, KeysDescribeTheValuesTheyMake)
{
    struct Case
    {
        const char* key;
        bool isInt;
        std::int32_t min, max, value;
    };
    // In the row with "lo12" and "hi34" the letters before the digits are skipped, and the value,
    // having no field of its own, comes out at the minimum, 12.
    const Case cases[] = {
        {"ctrl:bool:true", false, 0, 1, 1},
        {"glob:bool:TRUE", false, 0, 1, 0}, // the comparison is exact
        {"ctrl:bool", false, 0, 1, 0},
        {"ctrl:int:0:127:64", true, 0, 127, 64},
        {"ctrl: int : 0 : 127 : 64 ", true, 0, 127, 64},
        {"ctrl:int::127", true, 127, 127, 127}, // empty fields are dropped: 127 is the minimum
        {"glob:int:-5:5:x", true, -5, 5, 0},    // a field without a number reads 0
        {"ctrl:int:lo12:hi34", true, 12, 34, 12},
        {"ctrl:int", true, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SharedRef<UValue> value(GuiValueEntry::makeValue(c.key));
        ASSERT_NE(value.get(), nullptr) << c.key;
        EXPECT_EQ(value->isTypeOf("UIntValue", true), c.isInt) << c.key;
        EXPECT_EQ(value->getMin(), c.min) << c.key;
        EXPECT_EQ(value->getMax(), c.max) << c.key;
        EXPECT_EQ(value->getValue(), c.value) << c.key;
    }
    // An unknown scope, an unknown type, a missing type and an empty key all give null. "ctrlx"
    // shows that the scope must match as a whole, not by its first four letters.
    for (const char* key : {"value:bool", "ctrl:float", "ctrl", "glob:", "", "ctrlx:bool"})
        EXPECT_EQ(GuiValueEntry::makeValue(key), nullptr) << key;
}

TEST(GuiValueRegistry, GlobalValuesAreSharedAndControllerValuesAreNot)
{
    GuiValueRegistry registry;
    UValue* global1 = registry.find("glob:bool:true", controller(1));
    UValue* global2 = registry.find("glob:bool:true", controller(2));
    ASSERT_NE(global1, nullptr);
    EXPECT_EQ(global1, global2);
    EXPECT_EQ(global1->getValue(), 1);
    // The two keys differ in the starting value alone, and that is enough for two separate global
    // values.
    UValue* six = registry.find("glob:int:0:10:6", nullptr);
    UValue* five = registry.find("glob:int:0:10:5", nullptr);
    EXPECT_NE(six, five);

    UValue* own1 = registry.find("ctrl:bool:true", controller(1));
    UValue* own2 = registry.find("ctrl:bool:true", controller(2));
    ASSERT_NE(own1, nullptr);
    EXPECT_NE(own1, own2);
    EXPECT_EQ(registry.find("ctrl:bool:true", controller(1)), own1);
    EXPECT_EQ(registry.find("value:bool", controller(1)), nullptr);
    EXPECT_EQ(registry.find(":ctrl:bool", controller(1)), nullptr) << "the scope must come first";
    EXPECT_EQ(registry.find("ctrl:float", controller(1)), nullptr);

    // The caller's references: two for own1, one for own2; the global ones
    // are also held by the registry.
    own1->release();
    own1->release();
    own2->release();
    for (UValue* value : {global1, global2, six, five})
        value->release();
}

TEST(GuiValueRegistry, AControllerValueThatWentIsMadeAfresh)
{
    GuiValueRegistry registry;
    UValue* first = registry.find("ctrl:int:0:127:64", controller(1));
    ASSERT_NE(first, nullptr);
    // Moves the value off its starting 64, so that a kept object could be told from a new one.
    first->setValue(100);
    first->release(); // the last control let it go

    // Reading 64 and not 100 proves the old object was not reused. Comparing addresses would prove
    // nothing, as the heap may hand out the same block again.
    SharedRef<UValue> second(registry.find("ctrl:int:0:127:64", controller(1)));
    ASSERT_NE(second.get(), nullptr);
    EXPECT_EQ(second->getValue(), 64);
}

// The registry answers the view builder's keyed values once the program's
// libraries are linked.
TEST(GuiValueRegistry, AnswersTheViewBuildersKeyedValues)
{
    UValue* value = findGuiValue("glob:int:0:127:64", nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getValue(), 64);
    EXPECT_EQ(findGuiValue("port", nullptr), nullptr);
    value->release();
}
