/*
 * Tests the wizard that loads view descriptions from text, files and module resources, walks their
 * templates into views, and answers for conditions, variables, schemes and preference values. The
 * template tests mostly go through expand(), which loads a text into a fresh wizard, lets it walk
 * the template "t" into a recording builder and hands back plain strings to compare. Other tests
 * reach process-wide state: the event collection, the preference accessor, the schemes, the load
 * options and the alert function. Those tests put that state back before they end, since a later
 * test in the same process would otherwise start from it. Addresses such as 0x20 or 0x100 stand
 * for objects that are compared or used as keys, so the code under test must not read through them
 * here.
 */
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/useralert.h"
#include "platform/win32.h"
#include "tests/platform/tempfolder.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/description/gpreferencevalueaccessor.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uidescription.h"
#include "ui/description/uieventcollection.h"
#include "ui/description/uieventhandler.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uitemplatebuilder.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiwizard.h"
#include "ui/description/uiwizardlistener.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/fcontroller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A controller that supports the conditions and has the sub-controllers it
// is given.
class TestController : public FController
{
public:
    std::vector<std::string> conditions;
    // The pointers are borrowed: the controller neither adds a reference nor releases one, so
    // whoever fills the list keeps the sub-controllers alive.
    std::vector<std::pair<std::string, IController*>> subControllers;
    bool supports(const char* name) override
    {
        for (const std::string& condition : conditions)
            if (condition == name)
                return true;
        return false;
    }
    IController* getSubController(const char* name) override
    {
        for (auto& [subName, sub] : subControllers)
            if (subName == name)
                return sub;
        return nullptr;
    }
};

// Records the walk as text: "name(children)" per view, names substituted
// as a view builder does, each with the controller it was built under
// marked "*" when it is the sub-controller; and the views below the
// template with the offsets given to them as "@x,y".
class RecordingBuilder : public UITemplateBuilder
{
public:
    explicit RecordingBuilder(UIWizard& wizard) : wizard(wizard) {}
    // Held by reference because names have to be substituted during the walk, while the variables
    // of the enclosing loops and mutables are in force. The builder must not outlive the wizard.
    UIWizard& wizard;
    IController* marked = nullptr;
    std::string log;
    std::vector<std::string> views;
    bool beginView(UIElement& element, IController* controller) override
    {
        const std::string name = wizard.substituteVariables(element.getName8());
        log += name;
        if (controller && controller == marked)
            log += "*";
        log += "(";
        // Templates reach beginView too and appear in the log, but they are kept out of the view
        // list. The list therefore holds just the views that a loop can count and move.
        if (element.isType(UIElement::kViewType) && element.getType() != UITemplateElement::kType)
            views.push_back(name);
        return true;
    }
    void endView(UIElement&) override { log += ")"; }
    // The count doubles as an index: a value taken before a pass is the position of the first view
    // that the pass will add, which is how offsetViews reads its argument.
    std::int32_t viewCount() override { return static_cast<std::int32_t>(views.size()); }
    void offsetViews(std::int32_t since, const Point& offset) override
    {
        // Each call appends its own "@x,y" to the views from that index on, so a view moved twice
        // would show two offsets and a view never moved shows none.
        for (std::size_t i = static_cast<std::size_t>(since); i < views.size(); ++i)
        {
            views[i].push_back('@');
            views[i].append(std::to_string(offset.x));
            views[i].push_back(',');
            views[i].append(std::to_string(offset.y));
        }
    }
};

// The views made by expanding a template text named "t".
struct Expansion
{
    bool ok = false;
    std::string log;
    // Each name is followed by a space, so the expected strings end in one and a walk without
    // views gives an empty string.
    std::string views;
    std::string error;
};

Expansion expand(const std::string& text, IController* controller = nullptr, IController* marked = nullptr)
{
    UIWizard wizard;
    Expansion result;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't stand in
    // a function that returns an Expansion.
    EXPECT_TRUE(wizard.loadDescriptionText(text.c_str())) << wizard.getErrorText().text8();
    RecordingBuilder builder(wizard);
    builder.marked = marked;
    result.ok = wizard.createView("t", controller, builder);
    result.log = builder.log;
    for (const std::string& view : builder.views)
        result.views += view + " ";
    // Copied into the result because the wizard that holds the error text ends with this function.
    result.error = wizard.getErrorText().text8();
    return result;
}

TEST(UIWizard, SymbolsAndThePlatformSymbol)
{
    UIWizard wizard;
    EXPECT_TRUE(wizard.hasSymbol("WINDOWS"));
    EXPECT_FALSE(wizard.hasSymbol("windows"));
    wizard.addSymbol("A");
    // Adding a symbol twice does not count it twice: the single removal below is enough to make it
    // unknown.
    wizard.addSymbol("A");
    wizard.removeSymbol("A");
    EXPECT_FALSE(wizard.hasSymbol("A"));
    // There is nothing to compare here; removing a name that was never added just has to be
    // harmless.
    wizard.removeSymbol("absent");
}

TEST(UIWizard, ConditionsCombineLeftToRight)
{
    UIWizard wizard;
    wizard.addSymbol("A");
    wizard.addSymbol("C");
    TestController controller;
    controller.conditions = {"ctl"};
    struct Case
    {
        const char* condition;
        bool expected;
    };
    // A and C are symbols, ctl comes from the controller, and B and D are unknown and so false. "B
    // OR A AND D" is true after the OR and false after the AND; "A XOR C" is false because both
    // sides hold. Two names without an operator, as in "A B", are false, and so is an empty
    // condition. Tabs and line breaks separate words as spaces do, and "a" is not "A".
    const Case cases[] = {
        {"", false},         {"WINDOWS", true}, {"A OR B AND C", true},  {"B OR A AND D", false},
        {"NOT NOT A", true}, {"NOT A", false},  {"A XOR C", false},      {"A\tAND\nC", true},
        {"A B", false},      {"ctl", true},     {"NOT ctl OR B", false}, {"a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wizard.evaluateCondition(c.condition, &controller), c.expected) << c.condition;
    // Without a controller only symbols count.
    EXPECT_FALSE(wizard.evaluateCondition("ctl", nullptr));
}

TEST(UIWizard, SubstitutionReplacesNamesMostRecentFirst)
{
    UIWizard wizard;
    // With no variable pushed the text comes back unchanged, even where it looks like a variable
    // name.
    EXPECT_STREQ(wizard.substituteVariables("$i and i"), "$i and i");
    wizard.pushVariable("$i", 3);
    wizard.pushVariable("name", "value");
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Variables are replaced wherever their name occurs, also inside a word and more than once:
    // with $i as 3, "$i$i" becomes "33". In "name.$i" both variables apply to the same text.
    const Case cases[] = {
        {"item$i", "item3"}, {"$i$i", "33"}, {"name.$i", "value.3"}, {"none", "none"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(wizard.substituteVariables(c.text), c.expected) << c.text;
    EXPECT_TRUE(wizard.getErrorText().isEmpty());
}

TEST(UIWizard, SubstitutionThatRefersToItselfEndsWithAnError)
{
    UIWizard wizard;
    wizard.pushVariable("x", "[x]");
    // Each x is replaced once and the x inside the new "[x]" is left alone, so the call ends and
    // still returns text. The problem shows just in the error text.
    EXPECT_STREQ(wizard.substituteVariables("x-x"), "[x]-[x]");
    EXPECT_NE(std::string(wizard.getErrorText().text8()).find("own name"), std::string::npos);

    // In a template the walk fails.
    const Expansion e = expand("<template name=\"t\"><mutable variable=\"v\" setting=\"a v b\">"
                               "<view name=\"v\"/></mutable></template>");
    // Substitution itself has no return value for failure, but createView does: the error it left
    // behind makes the whole walk return false.
    EXPECT_FALSE(e.ok);
    EXPECT_NE(e.error.find("own name"), std::string::npos);
}

TEST(UIWizard, LoopsRunTheirPasses)
{
    // "NOT skip$" fails in the second pass: the controller supports "skip2".
    struct Case
    {
        const char* attributes;
        const char* views;
    };
    // Both ends of a range count, and it may run downwards: "3,1" makes 3, 2, 1. With "0,4" and
    // step 2 the passes are 0 and 2, without a 4. When the condition fails in pass 2, a loop
    // without a style stops there. "failskip" goes on and gives the failed pass no room, so v3
    // lies one offset along at 10,0; "failspace" leaves its room free, so v3 lies at 20,0. The
    // first pass is never moved.
    const Case cases[] = {
        {"range=\"3,1\"", "v3 v2 v1 "},
        {"range=\"1,1\"", "v1 "},
        {"range=\"0,4\" step=\"2\"", "v0 v2 "},
        {"range=\"1,3\" condition=\"NOT skip$\" offset=\"10,0\"", "v1 "},
        {"range=\"1,3\" condition=\"NOT skip$\" offset=\"10,0\" style=\"failskip\"", "v1 v3@10,0 "},
        {"range=\"1,3\" condition=\"NOT skip$\" offset=\"10,0\" style=\"failspace\"", "v1 v3@20,0 "},
        {"range=\"1,2\" offset=\"0,5\"", "v1 v2@0,5 "},
    };
    TestController controller;
    controller.conditions = {"skip2"};
    for (const Case& c : cases)
    {
        // The variable is named "$", so the same character is replaced in the condition and in the
        // view name: pass 2 asks for "NOT skip2" and would build "v2".
        const Expansion e = expand(std::string("<template name=\"t\"><for variable=\"$\" ") + c.attributes +
                                       "><view name=\"v$\"/></for></template>",
                                   &controller);
        EXPECT_TRUE(e.ok) << c.attributes << ": " << e.error;
        EXPECT_EQ(e.views, c.views) << c.attributes;
    }
}

TEST(UIWizard, LoopsThatCannotEndAreRefused)
{
    // A zero step would never arrive, a negative one is refused as well, and the last range could
    // end but only after two billion passes.
    for (const char* attributes :
         {"range=\"0,3\" step=\"0\"", "range=\"0,3\" step=\"-1\"", "range=\"0,2000000000\""})
    {
        const Expansion e = expand(std::string("<template name=\"t\"><for variable=\"i\" ") + attributes +
                                   "><view name=\"v\"/></for></template>");
        EXPECT_FALSE(e.ok) << attributes;
        EXPECT_FALSE(e.error.empty()) << attributes;
        // No view may have been begun, which shows that the loop is refused before its first pass
        // and not broken off halfway.
        EXPECT_EQ(e.views, "") << attributes;
    }
}

TEST(UIWizard, WalkFollowsVariantsControllersSetsAndMutables)
{
    // Has no conditions or values of its own. It matters by its address, which expand() passes on
    // as the marked controller, so a view built under it gets the "*".
    TestController sub;
    TestController controller;
    controller.conditions = {"yes"};
    controller.subControllers = {{"part", &sub}};
    struct Case
    {
        const char* content;
        const char* log;
    };
    const Case cases[] = {
        {"<variant condition=\"yes\"><view name=\"a\"/></variant><variant condition=\"no\"><view name=\"b\"/>"
         "</variant>",
         "t(a())"},
        {"<controller name=\"part\"><view name=\"a\"/></controller><controller name=\"none\"><view "
         "name=\"b\"/>"
         "</controller>",
         "t(a*())"},
        {"<set condition=\"S1|S2\"><variant condition=\"S1 AND S2\"><view name=\"in\"/></variant></set>"
         "<variant condition=\"S1\"><view name=\"out\"/></variant>",
         "t(in())"},
        {"<mutable variable=\"@a|@b\" setting=\"x\"><view name=\"[@a][@b]\"/></mutable>", "t([x][]())"},
        {"<mutable variable=\"@a\" setting=\"x\" condition=\"no\" impose=\"I\"><variant condition=\"I\">"
         "<view name=\"[@a]\"/></variant></mutable>",
         "t([@a]())"},
        {"<mutable child=\"other\"/>", "t((o()))"},
        {"<row name=\"r\"><view name=\"a\"><view name=\"b\"/></view></row>", "t(r(a(b())))"},
        {"<scrollview name=\"s\" child=\"other\"><view name=\"own\"/></scrollview>", "t(s(o()))"},
    };
    for (const Case& c : cases)
    {
        // Each text also gets the template "other", placed after "t", so a child is found although
        // it is defined later than the element that names it.
        const Expansion e = expand(std::string("<template name=\"t\">") + c.content +
                                       "</template><template name=\"other\"><view name=\"o\"/></template>",
                                   &controller, &sub);
        EXPECT_TRUE(e.ok) << c.content << ": " << e.error;
        EXPECT_EQ(e.log, c.log) << c.content;
    }
}

TEST(UIWizard, NullControllerBuildsWithoutControllerParts)
{
    const Expansion e =
        expand("<template name=\"t\" data=\"sub\"><controller name=\"part\"><view name=\"a\"/>"
               "</controller><variant condition=\"WINDOWS\"><view name=\"b\"/></variant>"
               "<view name=\"c\"/></template>");
    // The missing controller is no error. Its element and what it contains are left out, while the
    // WINDOWS variant still holds because symbols belong to the wizard.
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(e.log, "t(b()c())");
}

TEST(UIWizard, TemplatesThatIncludeThemselvesEndWithAnError)
{
    // The template names itself as its child, so the walk would never end by itself; a limit on
    // the nesting stops it and gives the error looked for below.
    const Expansion e = expand("<template name=\"t\"><mutable child=\"t\"/></template>");
    EXPECT_FALSE(e.ok);
    EXPECT_NE(e.error.find("deeply"), std::string::npos);
    // The text loads, but it has no template "t" to build, so createView fails.
    EXPECT_FALSE(expand("<template name=\"x\"/>").ok);
}

TEST(UIWizard, ValuesComeFromTheControllerThenPreferences)
{
    // Static because the local class and the lambda without captures below can name static
    // variables of the function, but not use its ordinary locals.
    static UValue* const kLevel = reinterpret_cast<UValue*>(0x20);
    static UValue* const kPreference = reinterpret_cast<UValue*>(0x30);
    struct ValueController : TestController
    {
        UValue* findValue(const char* name) override
        {
            return std::strcmp(name, "level2") == 0 ? kLevel : nullptr;
        }
    } controller;
    UIWizard wizard;
    wizard.pushVariable("$i", 2);
    // The variable is replaced before the controller is asked: it sees "level2", the one name it
    // answers.
    EXPECT_EQ(wizard.findValue("level$i", &controller), kLevel);
    EXPECT_EQ(wizard.findValue("level$i", nullptr), nullptr);
    GPreferenceValueAccessor::instance().setLookup([](const char16_t* const*) { return kPreference; });
    // The controller is given but has no value of this name, so the question goes on to the
    // preference lookup.
    EXPECT_EQ(wizard.findValue("pref:Audio:$i", &controller), kPreference);
    // The accessor is shared by the whole process. Another test expects it to answer null before a
    // lookup is set, so the lookup must not stay behind.
    GPreferenceValueAccessor::instance().setLookup(nullptr);
}

TEST(UIWizard, VariantsAreCollectedWhereTheirConditionHolds)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(
        "<template name=\"t\"><radiogroup name=\"g\"><radiobutton name=\"a\"/>"
        "<variant condition=\"WINDOWS\"><radiobutton name=\"b\"/></variant>"
        "<variant condition=\"\"><radiobutton name=\"c\"/></variant>"
        "<variant condition=\"MAC\"><radiobutton name=\"d\"/></variant></radiogroup></template>"));
    UIElement* group = wizard.getDescription()->findTemplate("t")->findChild("g", 0, true);
    ASSERT_TRUE(group);
    std::vector<UIElement*> collected;
    EXPECT_TRUE(wizard.collectVariants(*group, nullptr, collected));
    std::string names;
    // A variant's name is its condition, which is why the variant shows up as "WINDOWS?".
    for (UIElement* element : collected)
        names +=
            element->getName8() + std::string(element->getType() == UIVariantElement::kType ? "?" : "") + " ";
    // A variant that holds is collected itself, followed by its children. An empty condition
    // counts as false, so "c" is missing just like "d", whose symbol MAC is unknown.
    EXPECT_EQ(names, "a WINDOWS? b ");
}

TEST(UIWizard, LoadingTextReportsFailure)
{
    UIWizard wizard;
    EXPECT_FALSE(wizard.loadDescriptionText("<templates><button name=\"x\"/></templates>"));
    EXPECT_FALSE(wizard.getErrorText().isEmpty());
    EXPECT_FALSE(wizard.getErrorPosition().isEmpty());
    EXPECT_FALSE(wizard.loadDescriptionText(nullptr));

    // Without a description the text's becomes current; later texts merge.
    EXPECT_TRUE(wizard.loadDescriptionText("<template name=\"a\"/>"));
    // A successful load clears the error text that the failed loads above had set.
    EXPECT_TRUE(wizard.getErrorText().isEmpty());
    EXPECT_TRUE(wizard.loadDescriptionText("<template name=\"b\"/>"));
    EXPECT_TRUE(wizard.getDescription()->findTemplate("a"));
    EXPECT_TRUE(wizard.getDescription()->findTemplate("b"));
    EXPECT_FALSE(wizard.mergeDescriptionText("<resources/>"));
}

// A description held in a data resource of the program replaces the current
// one or merges into it; a missing or broken resource changes nothing and
// says why.
TEST(UIWizard, DescriptionResourcesReplaceOrMerge)
{
    // The handle is a made-up number that serves as a key: the resources are registered under it
    // and later looked up with it.
    const HMODULE module = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x7100));
    const std::string first = "<template name=\"first\"/>";
    const std::string second = "<template name=\"second\"/>";
    const std::string broken = "<templates><button name=\"x\"/></templates>";
    ASSERT_TRUE(
        win32::registerResource(module, RT_RCDATA, u"first", first.data(), static_cast<DWORD>(first.size())));
    ASSERT_TRUE(win32::registerResource(module, RT_RCDATA, u"second", second.data(),
                                        static_cast<DWORD>(second.size())));
    ASSERT_TRUE(win32::registerResource(module, RT_RCDATA, u"broken", broken.data(),
                                        static_cast<DWORD>(broken.size())));

    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionStream(module, u"first", false)) << wizard.getErrorText().text8();
    SharedRef<UIDescription> held(wizard.getDescription());
    // SharedRef takes over a reference without adding one, and getDescription does not hand one
    // out. Without this call, held would release the wizard's own reference. Holding the old
    // description also keeps its address in use, so the later comparison can't be fooled by a new
    // object placed there.
    held->addRef();
    UIDescription* loaded = held.get();
    EXPECT_TRUE(loaded->findTemplate("first"));
    ASSERT_TRUE(wizard.loadDescriptionStream(module, u"second", true));
    // Merging fills the description already in use, so pointers to it stay valid; a replacing load
    // makes a new object, as the last load of this test shows.
    EXPECT_EQ(wizard.getDescription(), loaded);
    EXPECT_TRUE(loaded->findTemplate("first"));
    EXPECT_TRUE(loaded->findTemplate("second"));

    for (const char16_t* name : {u"absent", u"broken"})
    {
        EXPECT_FALSE(wizard.loadDescriptionStream(module, name, false));
        EXPECT_FALSE(wizard.getErrorText().isEmpty());
        EXPECT_EQ(wizard.getDescription(), loaded);
    }
    ASSERT_TRUE(wizard.loadDescriptionStream(module, u"second", false));
    EXPECT_NE(wizard.getDescription(), loaded);
    EXPECT_FALSE(wizard.getDescription()->findTemplate("first"));
    // The registrations do not end with the wizard or with this test, so they are taken out by
    // name.
    for (const char16_t* name : {u"first", u"second", u"broken"})
        win32::unregisterResource(module, RT_RCDATA, name);
}

// Outside the test because the alert function is a plain function, with no object through which it
// could hand the text back.
std::u16string alertText;
void recordAlert(const ConstString& text, AlertKind)
{
    alertText = String(text).text16();
}

TEST(UIWizard, ValidationFailureShowsTheReaderMessage)
{
    UIWizard wizard;
    // The line break puts the unknown element on the second line, away from the very start of the
    // text.
    ASSERT_FALSE(wizard.loadDescriptionText("<skin>\n<unknown/></skin>"));
    setAlertFunction(recordAlert);
    wizard.showValidationFailure();
    // Taken out again before anything is compared, so that no later alert in the process ends up
    // in this recorder.
    setAlertFunction(nullptr);
    String expected("Skin validation failed: ");
    expected.append(wizard.getErrorText());
    expected.append8("\n");
    expected.append(wizard.getErrorPosition());
    // The expected text is put together from 8-bit pieces and has to be converted before text16()
    // can be compared with the recorded wide text.
    expected.toWideString(0);
    EXPECT_EQ(alertText, expected.text16());
}

class CountingListener : public UIWizardListener
{
public:
    void descriptionReloaded() override { ++reloads; }
    int reloads = 0;
};

// Covers the include rules first, then loads that fail, then the reload. The order matters: the
// failing cases need main.xml loaded before them, and the reload needs c.xml rewritten after that
// load.
TEST(UIWizard, SkinFilesLoadWithTheirIncludes)
{
    TempFolder temp;
    // c.xml follows an include that goes down into parts/, so the folder that names are resolved
    // against has to be restored once parts/a.xml is done.
    temp.write("skin/main.xml", "<header><include file=\"parts/a.xml\"/><include file=\"c.xml\"/></header>"
                                "<template name=\"main\"/>");
    // Inside parts/, "more/b.xml" is relative to parts/; c.xml is at the root.
    temp.write("skin/parts/a.xml", "<header><include file=\"more/b.xml\"/></header><template name=\"a\"/>");
    temp.write("skin/parts/more/b.xml", "<template name=\"b\"/>");
    temp.write("skin/c.xml", "<template name=\"c\"/>");
    temp.write("skin/loop.xml", "<header><include file=\"loop.xml\"/></header>");
    // Three includes inside one another, one more than the main.xml, a.xml, b.xml chain that
    // loads. The two chains fix the nesting limit from both sides.
    temp.write("skin/deep.xml", "<header><include file=\"parts/deep1.xml\"/></header>");
    temp.write("skin/parts/deep1.xml", "<header><include file=\"x/deep2.xml\"/></header>");
    temp.write("skin/parts/x/deep2.xml", "<header><include file=\"y/deep3.xml\"/></header>");
    temp.write("skin/parts/x/y/deep3.xml", "<template name=\"deep\"/>");
    temp.write("skin/escape.xml", "<header><include file=\"../outside.xml\"/><include file=\"gone.xml\"/>"
                                  "</header>");
    temp.write("outside.xml", "<template name=\"outside\"/>");

    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())))
        << wizard.getErrorText().text8();
    for (const char* name : {"main", "a", "b", "c"})
        EXPECT_TRUE(wizard.getDescription()->findTemplate(name)) << name;

    struct Case
    {
        const char* file;
        const char* reason;
    };
    // The loop and the long chain run into the same limit. For escape.xml the reason looked for
    // names its second include, gone.xml. Neither missing.xml nor main.txt exists, yet the reasons
    // differ: a name with the wrong ending is refused as no skin file, and not for failing to
    // open.
    const Case cases[] = {
        {"skin/loop.xml", "deeply"},
        {"skin/deep.xml", "deeply"},
        {"skin/escape.xml", "gone.xml"},
        {"skin/missing.xml", "cannot be opened"},
        {"skin/main.txt", "Invalid Skin File!"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(wizard.loadDescriptionFile(String(temp.windows(c.file).c_str()))) << c.file;
        EXPECT_NE(std::string(wizard.getErrorText().text8()).find(c.reason), std::string::npos)
            << c.file << ": " << wizard.getErrorText().text8();
        // A failed load keeps the description.
        EXPECT_TRUE(wizard.getDescription()->findTemplate("main"));
    }

    // "ReloadDescription" reads the file again and tells the listeners.
    temp.write("skin/c.xml", "<template name=\"c2\"/>");
    UIWizard* application = UIWizard::instance();
    ASSERT_TRUE(application->loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())));
    {
        // Constructing the listener is enough to be told of reloads; it is not passed to anything.
        // The block ends its life before the application's wizard is deleted.
        CountingListener listener;
        SharedRef<FMessage> message(new FMessage("ReloadDescription"));
        EXPECT_EQ(application->receiveMessage(message), 1);
        EXPECT_EQ(listener.reloads, 1);
        // c2 is defined in the rewritten c.xml, not in main.xml, so finding it shows that the
        // includes are read again too.
        EXPECT_TRUE(application->getDescription()->findTemplate("c2"));
    }
    UIWizard::deleteInstance();
    EXPECT_EQ(UIWizard::existingInstance(), nullptr);

    // A description from text has no file to reload from.
    UIWizard fromText;
    ASSERT_TRUE(fromText.loadDescriptionText("<template name=\"t\"/>"));
    SharedRef<FMessage> message(new FMessage("ReloadDescription"));
    // The message counts as handled, with the result 1, even though there is no file and the
    // description stays as it is.
    EXPECT_EQ(fromText.receiveMessage(message), 1);
    EXPECT_TRUE(fromText.getDescription()->findTemplate("t"));
}

// A skin that replaces the description starts from a clean default scheme,
// unless the loads are a component's (the option bit cleared).
TEST(UIWizard, ReplacingTheDescriptionReloadsTheDefaultScheme)
{
    // Schemes are made, and at the end released, just when none exist yet, so that schemes set up
    // elsewhere are left to their owner.
    const bool madeSchemes = !UScheme::getDefault();
    if (madeSchemes)
        UScheme::createApplicationSchemes();
    TempFolder temp;
    temp.write("skin/main.xml", "<template name=\"main\"/>");
    // Fetched once and used after every load: the reload resets this same scheme object and does
    // not put another in its place.
    UScheme* scheme = UScheme::getDefault();
    UColor found;
    struct Case
    {
        bool keepScheme;
        bool merge;
        bool kept;
    };
    const Case cases[] = {{false, false, false}, {true, false, true}};
    for (const Case& c : cases)
    {
        // Set anew for each case, because the first case is expected to wipe it.
        scheme->setNamedColor("left-over", RgbColor(1, 2, 3));
        if (c.keepScheme)
            uiDescriptionOptions &= ~kReloadSchemeOnLoad;
        UIWizard wizard;
        ASSERT_TRUE(wizard.loadDescriptionFile(String(temp.windows("skin/main.xml").c_str())));
        // The options are global, so the bit goes back on right after the load, before the check
        // and before another test can load with it cleared.
        uiDescriptionOptions |= kReloadSchemeOnLoad;
        EXPECT_EQ(scheme->findNamedColor("left-over", found), c.kept) << c.keepScheme;
    }
    // Text merged into a description leaves the scheme alone.
    scheme->setNamedColor("left-over", RgbColor(1, 2, 3));
    UIWizard fromText;
    ASSERT_TRUE(fromText.loadDescriptionText("<template name=\"t\"/>"));
    EXPECT_TRUE(scheme->findNamedColor("left-over", found));
    if (madeSchemes)
        UScheme::releaseApplicationSchemes();
}

TEST(UIWizard, RemoveTemplateTakesOnlyTemplatesOfTheDescription)
{
    UIWizard wizard;
    EXPECT_FALSE(wizard.removeTemplate(nullptr));
    ASSERT_TRUE(wizard.loadDescriptionText("<template name=\"a\"/><template name=\"b\"/>"));
    UIDescription* description = wizard.getDescription();
    UIElement* a = description->findTemplate("a");
    ASSERT_NE(a, nullptr);
    // The element is not touched after this call; the checks that follow ask the description by
    // name.
    EXPECT_TRUE(wizard.removeTemplate(a));
    EXPECT_EQ(description->findTemplate("a"), nullptr);
    EXPECT_NE(description->findTemplate("b"), nullptr);
    // An element outside the templates section stays.
    UIInfoElement stray;
    // Named like an existing template on purpose: if removal went by name instead of by the
    // element itself, "b" would disappear.
    stray.setName("b");
    EXPECT_FALSE(wizard.removeTemplate(&stray));
    EXPECT_NE(description->findTemplate("b"), nullptr);
}

TEST(UIWizard, MainSchemeIsTheActiveOneElseTheDefault)
{
    const bool madeSchemes = !UScheme::getDefault();
    if (madeSchemes)
        UScheme::createApplicationSchemes();
    EXPECT_EQ(UIWizard::getMainScheme(), UScheme::getDefault());
    UScheme::setActive(UScheme::getSystem());
    EXPECT_EQ(UIWizard::getMainScheme(), UScheme::getSystem());
    // The active scheme is reset first, so that the active pointer does not go on naming a scheme
    // that is released below.
    UScheme::setActive(nullptr);
    if (madeSchemes)
        UScheme::releaseApplicationSchemes();
}

// A view found by name: conditionally it is not looked for inside variants
// whose condition fails; otherwise every view counts.
TEST(UIWizard, NamedViewsConditionallyOrNot)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText("<template name=\"t\"><variant condition=\"NOPE\">"
                                           "<view name=\"hidden\"/></variant>"
                                           "<variant condition=\"WINDOWS\"><view name=\"shown\"/></variant>"
                                           "</template>"));
    UIElement* templateElement = wizard.getDescription()->findTemplate("t");
    ASSERT_NE(templateElement, nullptr);
    // The wizard is passed because it judges the variants' conditions: NOPE is no symbol, so the
    // view inside is not reached. The unconditional search below does without a wizard.
    EXPECT_EQ(templateElement->findNamedView("hidden", true, &wizard), nullptr);
    EXPECT_NE(templateElement->findNamedView("hidden", false), nullptr);
    EXPECT_NE(templateElement->findNamedView("shown", true, &wizard), nullptr);
    EXPECT_EQ(templateElement->findNamedView("absent", false), nullptr);
}

TEST(UIClassRegistry, UnknownClassesAndTheFirstOfEqualNames)
{
    EXPECT_FALSE(isViewClassRegistered("anything"));
    EXPECT_FALSE(isControlClassRegistered("combobox"));
    EXPECT_EQ(UIWizard::findScheme(""), nullptr);
    EXPECT_EQ(UIWizard::findScheme("Main"), nullptr);
    // "main" and "dialog" are the graphics layer's; none is installed.
    EXPECT_EQ(UIWizard::findScheme("main"), nullptr);

    UIClassRegistry<UIClassRecord<int>> registry;
    // An unknown name gives 0 here, so a stored 0 would look the same through find(); contains()
    // answers whether a name is present.
    EXPECT_EQ(registry.find("a"), 0);
    registry.add("a", 1);
    registry.add("a", 2);
    // The second add under an equal name does not replace the first value.
    EXPECT_EQ(registry.find("a"), 1);
    EXPECT_FALSE(registry.contains("A"));
}

TEST(GPreferenceValueAccessor, PathsAreSplitAndBounded)
{
    // Static so that the lambda can fill it without a capture; a capture would keep it from being
    // used as a plain function.
    static std::vector<std::u16string> seen;
    static UValue* const kAnswer = reinterpret_cast<UValue*>(0x10);
    GPreferenceValueAccessor& accessor = GPreferenceValueAccessor::instance();
    EXPECT_EQ(accessor.findValue("pref:a:b"), nullptr);
    accessor.setLookup(
        [](const char16_t* const* parts) -> UValue*
        {
            seen.clear();
            // The parts arrive as an array ended by a null pointer, without a count.
            for (; *parts; ++parts)
                seen.push_back(*parts);
            return kAnswer;
        });
    EXPECT_EQ(accessor.findValue("pref:Audio:Latency"), kAnswer);
    // The "pref:" prefix selects the accessor and is not handed on as a part. Without it, as in
    // the next check, no lookup answers.
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"Audio", u"Latency"}));
    EXPECT_EQ(accessor.findValue("Audio:Latency"), nullptr);
    std::string longest = "pref:p";
    // Starts at 1 because the text already holds one part, so the result has exactly kMaxParts
    // parts. One more is refused as a whole and not cut down to the limit.
    for (int i = 1; i < GPreferenceValueAccessor::kMaxParts; ++i)
        longest += ":p";
    EXPECT_EQ(accessor.findValue(longest.c_str()), kAnswer);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(GPreferenceValueAccessor::kMaxParts));
    EXPECT_EQ(accessor.findValue((longest + ":p").c_str()), nullptr);
    accessor.setLookup(nullptr);
}

// A handler that records how it was started and stopped.
class RecordingHandler : public UIEventHandler
{
public:
    explicit RecordingHandler(std::string& log, const char* name) : log(log), name(name) {}
    void start() override { log += std::string("start ") + name + ";"; }
    // "cut" means that the handler has to stop at once, usually for the next one; "end" means that
    // it may run out by itself.
    void stop(bool immediately) override { log += std::string(immediately ? "cut " : "end ") + name + ";"; }
    // A reference to a string of the test, while the handlers belong to a collection that outlives
    // the test. The tests therefore remove their views from the collection before they end.
    std::string& log;
    const char* name;
};

TEST(UIEventCollection, FiringStartsStopsAndLetsEnd)
{
    UIEventCollection& collection = UIEventCollection::instance();
    auto* view = reinterpret_cast<UView*>(0x100);
    auto* other = reinterpret_cast<UView*>(0x200);
    std::string log;
    EXPECT_FALSE(collection.fire(view, 4));
    collection.setHandler(view, 4, new RecordingHandler(log, "on"));
    collection.setHandler(view, 5, new RecordingHandler(log, "off"));
    // Event 6 lies just past the highest event used here, 5, and is refused.
    EXPECT_FALSE(collection.setHandler(view, 6, new RecordingHandler(log, "bad")));
    EXPECT_TRUE(collection.fire(view, 4));
    EXPECT_TRUE(collection.fire(view, 5));
    // The view has an entry but no handler for event 0. The call still returns true, and the
    // running "off" is let end. A view without an entry, like the other one below, gives false.
    EXPECT_TRUE(collection.fire(view, 0));
    EXPECT_EQ(log, "start on;cut on;start off;end off;");
    EXPECT_FALSE(collection.fire(other, 4));

    // A finished handler is no longer the running one.
    collection.getHandler(view, 5)->finished();
    log.clear();
    // No handler belongs to -1, so this would let a running handler end; the log stays empty
    // because none is running any more.
    EXPECT_TRUE(collection.fire(view, -1));
    EXPECT_EQ(log, "");
    collection.removeView(view);
    EXPECT_FALSE(collection.hasEntry(view));
}

TEST(UIEventCollection, PointerEventsFollowTheViewUnderThePointer)
{
    // The window is 200 by 100: left covers x from 0 to 100, right the rest, and inner lies inside
    // left from 10 to 50 both ways. The points used below are chosen by these edges.
    ViewTestHost host(200, 100);
    UView* left = host.add(new UView(Rect(0, 0, 100, 100)));
    UView* inner = new UView(Rect(10, 10, 50, 50));
    left->addView(inner);
    UView* right = host.add(new UView(Rect(100, 0, 200, 100)));
    UIEventCollection& collection = UIEventCollection::instance();
    std::string log;
    collection.setHandler(left, 0, new RecordingHandler(log, "over left"));
    collection.setHandler(left, 1, new RecordingHandler(log, "out left"));
    collection.setHandler(right, 0, new RecordingHandler(log, "over right"));
    collection.setHandler(right, 2, new RecordingHandler(log, "down right"));
    // For left and right, event 0 is the pointer coming in, 1 leaving and 2 a press; 3, a release,
    // is given to inner alone.
    collection.setHandler(inner, 3, new RecordingHandler(log, "up inner"));
    collection.setTracking(true);

    collection.trackMouse(&host.window(), Point(5, 5));
    collection.trackMouse(&host.window(), Point(6, 6)); // the same view: nothing
    collection.trackMouse(&host.window(), Point(150, 5));
    // Each entry's new handler cuts the one it was running.
    EXPECT_EQ(log, "start over left;cut over left;start out left;start over right;");
    log.clear();
    // Presses go to the deepest view with an entry; one without a handler
    // for the event lets the running handler end.
    collection.onMouseDown(&host.window(), Point(150, 50));
    collection.onMouseUp(&host.window(), Point(20, 20));
    collection.onMouseDown(&host.window(), Point(5, 95));
    // The release at 20,20 goes to inner, not to left around it, and cuts nothing, because each
    // view has its own running handler. The press at 5,95 misses inner and finds left, which has
    // no handler for a press, so "out left" is let end.
    EXPECT_EQ(log, "cut over right;start down right;start up inner;end out left;");
    log.clear();

    // A modal window elsewhere holds the pointer events back.
    UIEventCollection::setModalRootHook([]() -> URootView* { return reinterpret_cast<URootView*>(0x10); });
    collection.trackMouse(&host.window(), Point(5, 5));
    collection.onMouseDown(&host.window(), Point(150, 50));
    EXPECT_EQ(log, "");
    UIEventCollection::setModalRootHook(nullptr);

    // The hovered view going leaves nothing to leave.
    collection.removeView(right);
    EXPECT_EQ(collection.getHoveredView(), nullptr);
    collection.trackMouse(&host.window(), Point(5, 5));
    // "out left" was told to end earlier but never reported that it had finished, so it still
    // counts as running and is cut now. Nothing is logged for right, whose entry is gone.
    EXPECT_EQ(log, "cut out left;start over left;");
    collection.setTracking(false);
    // Done while the log and the views still exist, since the shared collection would otherwise
    // keep handlers and view pointers that end with this test.
    collection.removeView(left);
    collection.removeView(inner);
}

} // namespace
