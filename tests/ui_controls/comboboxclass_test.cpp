/*
 * Looks up the registered create function for a control class and calls it directly on elements
 * filled from attribute lists, with no template or builder. One container supplies both values by
 * name, so the bindings of each combo box can be compared with the pointers the container handed
 * out. Initialisation has to run before the lookup, and the schemes have to exist before a height
 * is compared with a metric.
 */
#include "base/onetimeprocedure.h"
#include "ui/controls/ucombobox.h"
#include "ui/description/uiattributelist.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uielement.h"
#include "ui/description/uielementtable.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uvaluecontainer.h"

#include <gtest/gtest.h>

#include <memory>

// Templates make a combo box as the control class "combobox": the text
// value by the element's name, the menu value by "menu", the data field's
// size for a size of 0, and a choice that keeps the target quiet on request.
TEST(ComboBoxClass, TemplatesMakeItAsTheControlClassCombobox)
{
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    const UIViewCreateFunction create = controlClassRegistry().find("combobox");
    ASSERT_NE(create, nullptr);
    // The schemes are made only when there is no default one, and the same flag decides their
    // release at the end, so schemes that were already there stay.
    const bool madeSchemes = !UScheme::getDefault();
    if (madeSchemes)
        UScheme::createApplicationSchemes();
    auto* container = new UValueContainer;
    UValue* text = container->addStringValue(nullptr, 0, "findText");
    UValue* history = container->addIntValue(0, 3, nullptr, 1, "history");
    struct Case
    {
        const char* style;
        const char* size;
        bool notifies;
    };
    const Case cases[] = {
        {"border", "10,10,200,20", true},
        {"border|noTargetUpdateOnSelect", "0,0,0,0", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        std::unique_ptr<UIElement> element(createElementByType(findElementType("control")));
        UIAttributeList attributes;
        attributes.set("class", "combobox");
        attributes.set("name", "findText");
        attributes.set("menu", "history");
        attributes.set("style", c.style);
        attributes.set("size", c.size);
        element->readAttributes(attributes);
        UView* view = create(*element, container);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isTypeOf("UComboBox", false));
        auto* combo = static_cast<UComboBox*>(view);
        EXPECT_EQ(combo->getValueObject(), text);
        EXPECT_EQ(combo->getMenuValue(), history);
        EXPECT_EQ((combo->getComboFlags() & UComboBox::kNotifyTargetOnSelect) != 0, c.notifies);
        // A size reads as left, top, width and height: 10,10,200,20 becomes the frame from 10,10
        // to 210,30. A leading '0' marks the case without a size.
        if (c.size[0] == '0')
            EXPECT_EQ(combo->getFrame().height(), UScheme::getDefault()->getMetric(3));
        else
            EXPECT_EQ(combo->getFrame(), Rect(10, 10, 210, 30));
        view->release();
    }
    container->release();
    if (madeSchemes)
        UScheme::releaseApplicationSchemes();
}
