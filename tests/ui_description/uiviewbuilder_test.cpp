#include "base/cmstring.h"
#include "base/updatehandler.h"
#include "ui/description/guivaluelookup.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/commandlookup.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uexpandview.h"
#include "ui/values/uframe.h"
#include "ui/values/uintvalue.h"
#include "ui/values/urowcolumn.h"
#include "ui/values/uscrollvalue.h"
#include "ui/values/uscrollview.h"
#include "ui/values/uvaluecontrol.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/viewtemplatebuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>
#include <string>

namespace
{
// A controller with named values; it may make the view of one element
// name itself and swap or drop the views made for others.
class TestController : public FController
{
public:
    ~TestController() override
    {
        for (auto& [name, value] : values)
            value->release();
    }
    void add(const char* name, UValue* value) { values[name] = value; }
    UValue* findValue(const char* name) override
    {
        auto found = values.find(name);
        return found == values.end() ? nullptr : found->second;
    }
    UView* createView(UIElement* element, UIWizard*) override
    {
        if (element && !ownView.empty() && ownView == element->getName8())
            return new UView(Rect(0, 0, 7, 7), u"own");
        return nullptr;
    }
    UView* viewCreated(UView* view, UIElement* element) override
    {
        if (element && !dropView.empty() && dropView == element->getName8())
            return nullptr;
        return view;
    }
    void templateViewCreated(UView* view, UIElement* templateElement) override
    {
        completed.emplace_back(view, templateElement ? templateElement->getName8() : "");
    }
    std::map<std::string, UValue*> values;
    std::string ownView;
    std::string dropView;
    // The template views the builder reported complete, in order.
    std::vector<std::pair<UView*, std::string>> completed;
};

class UIViewBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!UScheme::getCurrent())
        {
            UScheme::createApplicationSchemes();
            madeSchemes = true;
        }
    }
    void TearDown() override
    {
        if (built)
            built->release();
        controller->release();
        if (madeSchemes)
            UScheme::releaseApplicationSchemes();
    }
    // Builds template "t" of the text; the view stays the fixture's.
    UView* build(const std::string& text, const char* name = "t")
    {
        EXPECT_TRUE(wizard.loadDescriptionText(text.c_str())) << wizard.getErrorText().text8();
        UIViewBuilder builder(wizard);
        built = builder.buildTemplate(name, controller);
        return built;
    }
    static std::string title(const UView* view) { return String(view->getTitle()).text8(); }
    static UView* at(UView* view, std::int32_t index) { return view->getSubViews().at(index); }

    UIWizard wizard;
    TestController* controller = new TestController;
    UView* built = nullptr;
    bool madeSchemes = false;
};
} // namespace

// A small dialog: a group frame holding a column of a list box on a string
// list, a value box and another list box, each bound to the controller's
// value of its name.
TEST_F(UIViewBuilderTest, ADialogTemplateBuildsTheViewsItDescribes)
{
    static const char16_t* const ports[] = {u"Port 1", u"Port 2", nullptr};
    auto* port = new UStringListValue(ports);
    auto* channel = new UIntValue(1, 16);
    static const char16_t* const speeds[] = {u"Slow", u"Fast", nullptr};
    auto* speed = new UStringListValue(speeds);
    controller->add("port", port);
    controller->add("channel", channel);
    controller->add("speed", speed);

    UView* top = build("<template name=\"t\" title=\"Setup\">"
                       "<decor name=\"group\" size=\"0,0,220,120\" style=\"groupframe\" title=\"Device\">"
                       "<col margin=\"4\" spacing=\"2\">"
                       "<listbox name=\"port\" size=\"0,0,150,18\" title=\"Port\"/>"
                       "<valuebox name=\"channel\" size=\"0,0,60,18\" tip=\"MIDI channel\"/>"
                       "<listbox name=\"speed\" size=\"0,0,200,40\"/>"
                       "</col></decor></template>");
    ASSERT_TRUE(top);
    EXPECT_EQ(title(top), "Setup");
    EXPECT_EQ(top->getFrame(), Rect(0, 0, 220, 120)); // fitted to its only child
    ASSERT_EQ(top->countSubViews(), 1);
    UView* group = at(top, 0);
    EXPECT_STREQ(group->className(), "UFrame");
    EXPECT_EQ(static_cast<UFrame*>(group)->getStyleCode(), UFrame::kGroupFrame);
    EXPECT_EQ(title(group), "Device");
    ASSERT_EQ(group->countSubViews(), 1);
    UView* column = at(group, 0);
    ASSERT_STREQ(column->className(), "URowColumn");
    EXPECT_TRUE(static_cast<URowColumn*>(column)->getLayout().flags & URowColumnLayout::kVertical);
    ASSERT_EQ(column->countSubViews(), 3);

    auto* portList = static_cast<UValueControl*>(at(column, 0));
    EXPECT_STREQ(portList->className(), "UListBox");
    EXPECT_EQ(portList->getValue(), port);
    EXPECT_EQ(title(portList), "Port");
    UView* box = at(column, 1);
    EXPECT_STREQ(box->className(), "UValueBox");
    EXPECT_EQ(static_cast<UValueControl*>(box)->getValue(), channel);
    EXPECT_EQ(std::string(String(box->getTooltipText()).text8()), "MIDI channel");
    auto* list = at(column, 2);
    EXPECT_STREQ(list->className(), "UListBox");
    EXPECT_EQ(static_cast<UValueControl*>(list)->getValue(), speed);

    // The column stacks its children inside its margins and fits them.
    EXPECT_EQ(portList->getFrame().top, 4);
    EXPECT_EQ(box->getFrame().top, portList->getFrame().bottom + 2);
    EXPECT_EQ(list->getFrame().top, box->getFrame().bottom + 2);
    EXPECT_EQ(column->getFrame().height(), list->getFrame().bottom + 4);
}

// Elements without a width or height take the scheme's data field size;
// "focus" and "attach" reach the view.
TEST_F(UIViewBuilderTest, DefaultSizesFocusAndAttachment)
{
    controller->add("n", new UIntValue(0, 10));
    UView* top = build("<template name=\"t\" size=\"0,0,300,100\">"
                       "<valuebox name=\"n\" size=\"5,6,0,0\"/>"
                       "<valuebox name=\"n\" size=\"5,30,40,0\" focus=\"no\" attach=\"left right\"/>"
                       "</template>");
    ASSERT_TRUE(top);
    ASSERT_EQ(top->countSubViews(), 2);
    UScheme* scheme = UScheme::getDefault();
    EXPECT_EQ(at(top, 0)->getFrame(), Rect(5, 6, 5 + scheme->getMetric(4), 6 + scheme->getMetric(3)));
    UView* box = at(top, 1);
    EXPECT_EQ(box->getFrame(), Rect(5, 30, 45, 30 + scheme->getMetric(3)));
    EXPECT_FALSE(box->wantsFocus());
    EXPECT_EQ(box->getAttachment(), UView::kAttachLeft | UView::kAttachRight);
}

namespace
{
CmObject* knownCommand(const char* category, const char* name)
{
    static CmString command("Edit|Undo");
    return std::string(category) == "Edit" && std::string(name) == "Undo" ? &command : nullptr;
}

std::string attributeText(UView* view, const char* name)
{
    FStringIDAttribute* attribute = view->FAttributeList::find(name);
    return attribute && attribute->text8() ? attribute->text8() : "(none)";
}
} // namespace

namespace
{
// Keyed values as the component layer makes them: a new value for each
// "glob:" key, with the caller's reference; the dependent hears of its end.
CmObject* keyedValueWatcher = nullptr;

UValue* makeKeyedValue(const char* key, IController*)
{
    if (std::string(key).rfind("glob:", 0) != 0)
        return nullptr;
    auto* value = new UIntValue(0, 10);
    value->setValue(7);
    value->addDependent(keyedValueWatcher);
    return value;
}

class EndWatcher : public CmObject
{
public:
    void updateFrom(CmObject*, std::int32_t message) override
    {
        if (message == 2)
            ++ends;
    }
    std::int32_t ends = 0;
};
} // namespace

// A keyed value is found before the controller's value of the same name,
// and lives as long as the view that shows it.
TEST_F(UIViewBuilderTest, KeyedValuesComeFirstAndLiveWithTheirView)
{
    UpdateHandler::instance(true);
    EndWatcher watcher;
    keyedValueWatcher = &watcher;
    setGuiValueLookup(makeKeyedValue);
    controller->add("glob:int:0:10:7", new UIntValue(0, 10));
    controller->add("plain", new UIntValue(0, 10));
    UView* top = build("<template name=\"t\" size=\"0,0,300,100\">"
                       "<valuebox name=\"glob:int:0:10:7\" size=\"0,0,40,18\"/>"
                       "<valuebox name=\"plain\" size=\"0,20,40,18\"/>"
                       "</template>");
    setGuiValueLookup(nullptr);
    ASSERT_TRUE(top);
    ASSERT_EQ(top->countSubViews(), 2);
    UValue* keyed = static_cast<UValueControl*>(at(top, 0))->getValue();
    ASSERT_NE(keyed, nullptr);
    EXPECT_NE(keyed, controller->values["glob:int:0:10:7"]);
    EXPECT_EQ(keyed->getValue(), 7);
    EXPECT_EQ(static_cast<UValueControl*>(at(top, 1))->getValue(), controller->values["plain"]);
    EXPECT_EQ(watcher.ends, 0);
    built->release();
    built = nullptr;
    EXPECT_EQ(watcher.ends, 1);
    keyedValueWatcher = nullptr;
}

// "command" names a known command as "Category|Name" in the view's
// attributes; an unknown command or another number of parts names none.
TEST_F(UIViewBuilderTest, ACommandTheManagerKnowsIsNamedInTheViewsAttributes)
{
    setCommandFinder(knownCommand);
    UView* top = build("<template name=\"t\" size=\"0,0,300,100\">"
                       "<decor size=\"0,0,10,10\" command=\"Edit|Undo\"/>"
                       "<decor size=\"0,0,10,10\" command=\"Edit|Redo\"/>"
                       "<decor size=\"0,0,10,10\" command=\"Edit\"/>"
                       "<decor size=\"0,0,10,10\" command=\"Edit|Undo|More\"/>"
                       "</template>");
    setCommandFinder(nullptr);
    ASSERT_TRUE(top);
    ASSERT_EQ(top->countSubViews(), 4);
    EXPECT_EQ(attributeText(at(top, 0), kCommandCategoryAttribute), "Edit");
    EXPECT_EQ(attributeText(at(top, 0), kCommandNameAttribute), "Undo");
    for (std::int32_t i = 1; i < 4; ++i)
    {
        EXPECT_EQ(attributeText(at(top, i), kCommandCategoryAttribute), "(none)") << i;
        EXPECT_EQ(attributeText(at(top, i), kCommandNameAttribute), "(none)") << i;
    }
}

// The "view" kind: the controller's own view, a template by name (placed
// and sized by the element), else a plain view with the title.
TEST_F(UIViewBuilderTest, ViewElementsTakeTheControllersViewATemplateOrAPlainView)
{
    controller->ownView = "mine";
    UView* top = build("<template name=\"part\" size=\"0,0,40,30\"><decor size=\"0,0,10,10\"/></template>"
                       "<template name=\"t\" size=\"0,0,200,200\">"
                       "<view name=\"mine\" size=\"1,1,20,20\"/>"
                       "<view name=\"part\" size=\"10,50,60,12\"/>"
                       "<view name=\"nothing\" size=\"3,3,5,5\" title=\"plain\"/>"
                       "</template>");
    ASSERT_TRUE(top);
    ASSERT_EQ(top->countSubViews(), 3);
    EXPECT_EQ(title(at(top, 0)), "own");
    UView* part = at(top, 1);
    EXPECT_EQ(part->getFrame(), Rect(10, 50, 70, 62));
    ASSERT_EQ(part->countSubViews(), 1);
    EXPECT_STREQ(at(part, 0)->className(), "UFrame");
    EXPECT_STREQ(at(top, 2)->className(), "UView");
    EXPECT_EQ(title(at(top, 2)), "plain");
}

// The controller hears of each template view once it is complete: a
// nested template's first, the whole template's last.
TEST_F(UIViewBuilderTest, TheControllerIsToldOfEachCompleteTemplateView)
{
    UView* top = build("<template name=\"part\" size=\"0,0,40,30\"><decor size=\"0,0,10,10\"/></template>"
                       "<template name=\"t\" size=\"0,0,200,200\">"
                       "<view name=\"part\" size=\"10,50,60,12\"/></template>");
    ASSERT_TRUE(top);
    ASSERT_EQ(controller->completed.size(), 2u);
    EXPECT_EQ(controller->completed[0].first, at(top, 0));
    EXPECT_EQ(controller->completed[0].second, "part");
    EXPECT_EQ(controller->completed[1].first, top);
    EXPECT_EQ(controller->completed[1].second, "t");
}

// A template that names itself (directly or through another) is built
// once: the inner mention becomes a plain view instead of recursing.
TEST_F(UIViewBuilderTest, ATemplateThatNamesItselfIsBuiltOnce)
{
    UView* top =
        build("<template name=\"t\" size=\"0,0,50,50\"><view name=\"u\" size=\"0,0,20,20\"/></template>"
              "<template name=\"u\" size=\"0,0,20,20\"><view name=\"t\" size=\"0,0,5,5\"/></template>");
    ASSERT_TRUE(top);
    ASSERT_EQ(top->countSubViews(), 1);
    UView* inner = at(top, 0);
    ASSERT_EQ(inner->countSubViews(), 1);
    EXPECT_EQ(at(inner, 0)->countSubViews(), 0);
}

// The controller's last word: a view it drops is not added; the walk goes on.
TEST_F(UIViewBuilderTest, AViewTheControllerDropsIsNotAdded)
{
    controller->dropView = "gone";
    UView* top = build("<template name=\"t\" size=\"0,0,50,50\">"
                       "<decor name=\"gone\" size=\"0,0,5,5\"/><decor name=\"kept\" size=\"0,0,5,5\"/>"
                       "</template>");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->countSubViews(), 1);
}

// The passes of a "for" loop move the views they add by the loop's offset.
TEST_F(UIViewBuilderTest, LoopPassesAreOffset)
{
    UView* top = build("<template name=\"t\" size=\"0,0,100,100\">"
                       "<for variable=\"i\" range=\"1,3\" offset=\"0,20\"><decor size=\"2,0,10,10\"/></for>"
                       "</template>");
    ASSERT_TRUE(top);
    ASSERT_EQ(top->countSubViews(), 3);
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(at(top, i)->getFrame(), Rect(2, 20 * i, 12, 20 * i + 10)) << i;
}

// A scroll view shows its only child itself, several children in one view,
// and is left out when nothing was built for it.
TEST_F(UIViewBuilderTest, ScrollViewsTakeTheirContent)
{
    UView* top =
        build("<template name=\"t\" size=\"0,0,100,200\">"
              "<scrollview size=\"0,0,50,50\" style=\"vscroll\"><decor size=\"0,0,40,300\"/></scrollview>"
              "<scrollview size=\"0,60,50,50\"><decor size=\"0,0,40,30\"/>"
              "<decor size=\"0,40,40,30\"/></scrollview>"
              "<scrollview size=\"0,120,50,50\"/>"
              "</template>");
    ASSERT_TRUE(top);
    ASSERT_EQ(top->countSubViews(), 2);
    auto* single = static_cast<UScrollView*>(at(top, 0));
    ASSERT_STREQ(single->className(), "UScrollView");
    EXPECT_STREQ(single->getScrolledView()->className(), "UFrame");
    auto* several = static_cast<UScrollView*>(at(top, 1));
    EXPECT_STREQ(several->getScrolledView()->className(), "UView");
    EXPECT_EQ(several->getScrolledView()->countSubViews(), 2);
    EXPECT_EQ(several->getScrolledView()->getFrame().height(), 70);
}

// A scroll view scrolls the values the controller gives for its
// "horizontal-value" and "vertical-value", with the walk's variables in
// place; a name the controller does not know binds nothing.
TEST_F(UIViewBuilderTest, ScrollViewsScrollTheControllersValues)
{
    auto* across = new UScrollValue;
    auto* down = new UScrollValue;
    controller->add("across1", across);
    controller->add("down", down);
    UView* top = build("<template name=\"t\" size=\"0,0,100,200\"><for variable=\"$i\" range=\"1,1\">"
                       "<scrollview size=\"0,0,50,50\" horizontal-value=\"across$i\" vertical-value=\"down\">"
                       "<decor size=\"0,0,400,300\"/></scrollview>"
                       "<scrollview size=\"0,60,50,50\" horizontal-value=\"nothing\">"
                       "<decor size=\"0,0,400,300\"/></scrollview>"
                       "</for></template>");
    ASSERT_TRUE(top);
    ASSERT_EQ(top->countSubViews(), 2);
    auto* bound = static_cast<UScrollView*>(at(top, 0));
    EXPECT_EQ(bound->getHScroller(), across);
    EXPECT_EQ(bound->getVScroller(), down);
    auto* unbound = static_cast<UScrollView*>(at(top, 1));
    EXPECT_NE(unbound->getHScroller(), across);
    EXPECT_NE(unbound->getVScroller(), down);
}

// A template's background colour fills its view; a template without a size
// fits its content and keeps its position.
TEST_F(UIViewBuilderTest, TemplateBackgroundAndFitting)
{
    UView* top = build("<template name=\"t\" size=\"5,6,0,0\" background=\"#102030\">"
                       "<decor size=\"0,0,30,40\"/></template>");
    ASSERT_TRUE(top);
    ASSERT_STREQ(top->className(), "UFrame");
    EXPECT_EQ(static_cast<UFrame*>(top)->getBrush().getColor(), RgbColor(0x1000, 0x2000, 0x3000));
    EXPECT_EQ(top->getFrame(), Rect(5, 6, 35, 46));
}

// Kinds with a registered maker use it; a kind without one makes nothing,
// and its children are not built.
TEST_F(UIViewBuilderTest, RegisteredMakersAndKindsWithoutOne)
{
    registerViewMaker(UIHoverPadElement::kType,
                      [](const UIViewRequest& request) -> UView* { return new UView(request.rect, u"pad"); });
    UView* top = build("<template name=\"t\" size=\"0,0,100,100\">"
                       "<hoverpad size=\"0,0,10,10\"/><updownbox size=\"0,0,10,10\"><decor/></updownbox>"
                       "</template>");
    ASSERT_TRUE(top);
    ASSERT_EQ(top->countSubViews(), 1);
    EXPECT_EQ(title(at(top, 0)), "pad");
    registerViewMaker(UIHoverPadElement::kType, nullptr);
}

// An expand view builds its extension from its template through the
// installed template builder, under the build's controller.
TEST_F(UIViewBuilderTest, ExpandViewsBuildTheirExtensionFromTheTemplate)
{
    ASSERT_TRUE(ViewTemplateBuilder::get());
    UIWizard* previous = UIWizard::current();
    UIWizard::setCurrent(&wizard);
    UView* top =
        build("<template name=\"more\" size=\"0,0,80,30\"><decor size=\"0,0,80,30\"/></template>"
              "<template name=\"t\" size=\"0,0,100,100\">"
              "<expandable size=\"0,0,80,16\" expandtemplate=\"more\" title=\"Details\"/></template>");
    ASSERT_TRUE(top);
    auto* expand = static_cast<UExpandView*>(at(top, 0));
    ASSERT_STREQ(expand->className(), "UExpandView");
    EXPECT_TRUE(expand->setExpanded(true));
    ASSERT_TRUE(expand->getExtension());
    EXPECT_EQ(expand->getExtension()->countSubViews(), 1);
    UIWizard::setCurrent(previous);
}

// A template that does not exist, or a walk that fails, builds nothing.
TEST_F(UIViewBuilderTest, MissingTemplatesAndFailedWalksBuildNothing)
{
    EXPECT_FALSE(build("<template name=\"t\"/>", "absent"));
    UIWizard other;
    ASSERT_TRUE(other.loadDescriptionText("<template name=\"t\"><for variable=\"i\" range=\"1,3\" step=\"0\">"
                                          "<decor size=\"0,0,5,5\"/></for></template>"));
    UIViewBuilder builder(other);
    EXPECT_FALSE(builder.buildTemplate("t", nullptr));

    // A template built for a "view" inside the walk does not clear a failure
    // the walk met before it.
    UIWizard third;
    ASSERT_TRUE(third.loadDescriptionText("<template name=\"part\" size=\"0,0,5,5\"/>"
                                          "<template name=\"t\"><mutable variable=\"v\" setting=\"vv\">"
                                          "<decor name=\"v\" size=\"0,0,5,5\"/><view name=\"part\"/>"
                                          "</mutable></template>"));
    UIViewBuilder again(third);
    EXPECT_FALSE(again.buildTemplate("t", nullptr));
}
