/*
 * Takes the creator registered under "ExpansionBox" and runs it over four style strings, checking
 * the view each one gives. The start-up procedures fill the registry, so runInit comes before the
 * lookup. Each round has a fresh element read its attributes and hands it to the creator with one
 * shared container, where the box finds its value by name.
 */
#include "base/onetimeprocedure.h"
#include "ui/description/uiattributelist.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uielement.h"
#include "ui/description/uielementtable.h"
#include "ui/values/uexpansionbox.h"
#include "ui/values/uvaluecontainer.h"

#include <gtest/gtest.h>

#include <memory>

// Templates make the expansion box as the control class "ExpansionBox",
// registered by a start-up procedure, with the box style read from words.
TEST(ExpansionBoxClass, TemplatesMakeItAsTheControlClassExpansionBox)
{
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    const UIViewCreateFunction create = controlClassRegistry().find("ExpansionBox");
    ASSERT_NE(create, nullptr);
    struct Case
    {
        const char* words;
        std::int32_t boxStyle;
    };
    const Case cases[] = {
        {"", UExpansionBox::kFilled},
        {"transparent", UExpansionBox::kTransparent},
        {"plus minus", UExpansionBox::kFilled | UExpansionBox::kPlus},
        {"transparent minus", UExpansionBox::kTransparent | UExpansionBox::kMinus},
    };
    auto* container = new UValueContainer;
    UValue* open = container->addIntValue(0, 1, nullptr, 1, "open");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.words);
        std::unique_ptr<UIElement> element(createElementByType(findElementType("control")));
        UIAttributeList attributes;
        attributes.set("class", "ExpansionBox");
        attributes.set("name", "open");
        attributes.set("boxStyle", c.words);
        attributes.set("size", "2, 3, 9, 9");
        element->readAttributes(attributes);
        UView* view = create(*element, container);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isTypeOf("UExpansionBox", false));
        // The static cast relies on the type check just above, which ends the test on any other
        // view.
        auto* box = static_cast<UExpansionBox*>(view);
        EXPECT_EQ(box->getBoxStyle(), c.boxStyle);
        EXPECT_EQ(box->getValue(), open);
        // "2, 3, 9, 9" is left, top, width and height, so the right edge is 2 + 9 = 11 and the
        // bottom 3 + 9 = 12.
        EXPECT_EQ(box->getFrame(), Rect(2, 3, 11, 12));
        view->release();
    }
    container->release();
}
