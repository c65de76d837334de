// UI scripts run for real: the framework's host side against an ECMAScript
// engine component (duktapescriptengine.h).

#include "base/cmvariant.h"
#include "base/fstring.h"
#include "base/sharedref.h"
#include "tests/ui_description/engine/duktapescriptengine.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/description/scriptobjectlist.h"
#include "ui/description/ugraphicsview.h"
#include "ui/description/uidescription.h"
#include "ui/description/uidescriptionreader.h"
#include "ui/description/uieventcollection.h"
#include "ui/description/uieventhandler.h"
#include "ui/description/uiscriptclasses.h"
#include "ui/description/uiscriptcontext.h"
#include "ui/description/uistructuralelements.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/uscheme.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Collects what a context writes to its console.
class RecordingConsole : public ScriptConsole
{
public:
    // One call becomes one entry, so a test can count writes by counting lines. The text arrives
    // const, so a copy is converted to UTF-8 (code page 65001) before its bytes are stored.
    void deferWrite(const ConstString& text) override
    {
        String line(text);
        line.toMultiByte(65001);
        lines.emplace_back(line.text8());
    }
    // Joins the entries without a separator: an error line brings its own newline, while printed
    // text such as "hello" has none.
    std::string all() const
    {
        std::string joined;
        for (const std::string& line : lines)
            joined += line;
        return joined;
    }
    std::vector<std::string> lines;
};

// A UI script context on the test engine, with its console recorded.
class UIScripting : public ::testing::Test
{
protected:
    // The registry member already exists when SetUp runs, and initialize needs it to get an
    // engine. If the ASSERT fails, GoogleTest skips the test body, so the tests can use global()
    // without a null check.
    void SetUp() override
    {
        ASSERT_TRUE(UIScriptContext::initialize());
        UIScriptContext::global()->setConsole(&console);
    }
    // The console is detached before the context ends because it belongs to the fixture and dies
    // with it. global() must not be null here, so a test that terminates the context has to
    // initialize it again. The time limit goes back to its default for the tests that follow.
    void TearDown() override
    {
        UIScriptContext::global()->setConsole(nullptr);
        UIScriptContext::terminate();
        setDuktapeTimeLimit(DuktapeScriptEngine::kDefaultLimitMs);
    }

    // Compiles and runs the text; false when it failed.
    bool run(const char* text, UView* view = nullptr, CmVariant* result = nullptr)
    {
        SharedRef<UIScript> script(UIScript::compile(text, "test"));
        if (!script.get())
            return false;
        // A run that wants a result gets no view: the view argument is ignored on this path, so a
        // caller passes one or the other.
        if (result)
            return script->run(result);
        return script->runWithView(view);
    }
    // A failed run is recorded as a test failure together with the script and the console's text,
    // but the test goes on with the number of a variant that was not filled.
    std::int64_t evaluate(const char* text)
    {
        CmVariant result;
        EXPECT_TRUE(run(text, nullptr, &result)) << text << "\n" << console.all();
        return result.getInt64();
    }

    // Built before SetUp and destroyed after TearDown, so the registry outlasts the context that
    // SetUp makes.
    DuktapeScriptRegistry registry;
    RecordingConsole console;
};

// A parse error is recorded as a test failure and not reported to the caller, who holds the
// returned description in a SharedRef.
UIDescription* parse(const char* text)
{
    UIDescriptionReader reader(text, static_cast<std::int32_t>(std::strlen(text)));
    EXPECT_TRUE(reader.parse(nullptr)) << text;
    return reader.takeDescription(true);
}
} // namespace

TEST(ScriptObjectList, WithoutAnEngineEveryRequestAsksTheRegistryAgainAndStaysEmpty)
{
    // Made with false, the registry has no engine to offer but still counts the requests.
    DuktapeScriptRegistry empty(false);
    {
        ScriptObjectList list;
        EXPECT_EQ(list.createContext(), nullptr);
        EXPECT_EQ(list.createContext(), nullptr);
        EXPECT_EQ(empty.requests, 2);
        EXPECT_FALSE(list.hasEngine());
    }
    EXPECT_FALSE(UIScriptContext::initialize());
    EXPECT_EQ(UIScriptContext::global(), nullptr);
    // Terminating is allowed even though initialize failed and there is no context.
    UIScriptContext::terminate();
}

TEST(ScriptObjectList, MakesTheEngineOnceAndANewContextPerRequest)
{
    DuktapeScriptRegistry registry;
    // The counter covers the whole process, so the test compares with the count taken here and not
    // with a fixed number.
    const std::int32_t enginesBefore = DuktapeScriptEngine::livingEngines();
    {
        ScriptObjectList list;
        IScriptContext* first = list.createContext();
        IScriptContext* second = list.createContext();
        ASSERT_TRUE(first && second);
        EXPECT_NE(first, second);
        EXPECT_EQ(registry.requests, 1);
        EXPECT_EQ(DuktapeScriptEngine::livingEngines(), enginesBefore + 1);
        // The caller gives each context back before the list goes out of scope. The engine ends
        // with the list, which the count after the block checks.
        first->release();
        second->release();
    }
    EXPECT_EQ(DuktapeScriptEngine::livingEngines(), enginesBefore);
}

TEST(FScriptContext, ErrorLinesNameSourceLineNumberTextAndDetail)
{
    ScriptError error;
    error.sourceName = "skin.xml@onLoad";
    error.line = 3;
    error.text = "x is not defined";
    error.detail = "ReferenceError";
    error.number = 4;
    EXPECT_STREQ(FScriptContext::formatError(error).text8(),
                 "skin.xml@onLoad(3): Error 4: 'x is not defined' ReferenceError\n");
    // Number 0 prints none; missing texts print as empty.
    error.number = 0;
    error.text = nullptr;
    // With number 0 the space after "Error" stays, which gives "Error :", and the null text leaves
    // a pair of empty quotes.
    EXPECT_STREQ(FScriptContext::formatError(error).text8(), "skin.xml@onLoad(3): Error : '' ReferenceError\n");
}

TEST_F(UIScripting, InitializingTwiceMakesOneContext)
{
    // SetUp has made its context by now, so an unchanged count means that the second initialize
    // made none. The single registry request counted below is SetUp's too.
    const std::int32_t before = DuktapeScriptEngine::madeContexts();
    UIScriptContext* context = UIScriptContext::global();
    EXPECT_TRUE(UIScriptContext::initialize());
    EXPECT_EQ(UIScriptContext::global(), context);
    EXPECT_EQ(DuktapeScriptEngine::madeContexts(), before);
    EXPECT_EQ(registry.requests, 1);
}

TEST_F(UIScripting, EmptyTextsAreNotCompiledAndResultsComeBack)
{
    EXPECT_EQ(UIScript::compile("", "test"), nullptr);
    EXPECT_EQ(UIScript::compile(nullptr, "test"), nullptr);
    EXPECT_EQ(evaluate("6 * 7"), 42);
    // The preset 5 shows that a failed run leaves the caller's result alone; a fresh variant would
    // not show whether something had been written.
    CmVariant untouched;
    untouched.setInt64(5);
    EXPECT_FALSE(run("throw new Error('no')", nullptr, &untouched));
    EXPECT_EQ(untouched.getInt64(), 5);
}

TEST_F(UIScripting, ScriptErrorsReachTheConsoleWithNumberTextAndSource)
{
    struct Case
    {
        const char* script;
        const char* expected; // the start of the console line
    };
    // The number tells the kind of error in these cases: 4 for an undefined identifier, 5 for text
    // that does not parse, 6 for a TypeError, whether the script throws it or a framework method
    // causes it. The first script fails on its second line to show that lines are counted from 1.
    const Case cases[] = {
        {"var a = 1;\nundefinedFunction();", "test(2): Error 4: 'identifier 'undefinedFunction' undefined'"},
        {"var = ;", "test(1): Error 5: "},
        {"throw new TypeError('bad call')", "test(1): Error 6: 'bad call' TypeError"},
        // Wrong arguments of a framework method are an error the script sees.
        {"scheme.getColor(5)", "test(1): Error 6: 'Scheme.getColor: not handled with these arguments' TypeError"},
        {"new Bitmap(0, 10)", "test(1): Error 6: 'Bitmap: cannot be made with these arguments' TypeError"},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case, so that the size check below counts this script's output alone.
        console.lines.clear();
        EXPECT_FALSE(run(c.script)) << c.script;
        ASSERT_EQ(console.lines.size(), 1u) << c.script;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the rest of the line may vary with the engine's wording.
        EXPECT_EQ(console.lines[0].rfind(c.expected, 0), 0u) << console.lines[0];
    }
    // The context still runs scripts afterwards.
    EXPECT_EQ(evaluate("1 + 1"), 2);
}

TEST_F(UIScripting, AScriptThatLoopsIsStoppedAtTheTimeLimit)
{
    // SetUp's context is given up so that the next one is made with the short limit already in
    // place. The recording console was attached to the old context and has to be attached again.
    UIScriptContext::terminate();
    setDuktapeTimeLimit(50);
    ASSERT_TRUE(UIScriptContext::initialize());
    UIScriptContext::global()->setConsole(&console);
    EXPECT_FALSE(run("while (true) {}"));
    ASSERT_EQ(console.lines.size(), 1u);
    // The stop reaches the console as an ordinary script error of type RangeError, and the same
    // context must still answer the script that follows.
    EXPECT_NE(console.lines[0].find("RangeError"), std::string::npos) << console.lines[0];
    EXPECT_EQ(evaluate("2 + 3"), 5);
}

TEST_F(UIScripting, RectanglesFollowTheirRules)
{
    // Three arguments make an empty rectangle; width is set from the left edge.
    EXPECT_EQ(evaluate("var r = new Rect(1, 2, 3); r.left + r.top + r.right + r.bottom"), 0);
    // The left edge is 1, so the right one would be 1 + 5.5 = 6.5; the fraction is dropped and 6
    // comes back.
    EXPECT_EQ(evaluate("var r = new Rect(1, 2, 3, 4); r.width = 5.5; r.right"), 6);
    // Two arguments are a width and a height: 10 * 1000 + 20 = 10020.
    EXPECT_EQ(evaluate("var r = new Rect(10, 20); r.width * 1000 + r.height"), 10020);
    // The arguments of set are edges, not sizes: 11 - 1 = 10 wide and 22 - 2 = 20 high, together
    // 30.
    EXPECT_EQ(evaluate("var r = new Rect(0, 0, 0, 0); r.set(1, 2, 11, 22); r.width + r.height"), 30);
}

TEST_F(UIScripting, BitmapsAreMadeMeasuredAndCut)
{
    EXPECT_EQ(evaluate("var b = new Bitmap(30, 20, 32); b.width * 100 + b.height"), 3020);
    // The section runs from 5 to 15 across and from 5 to 10 down, so it is 10 by 5 and gives 10 *
    // 100 + 5 = 1005.
    EXPECT_EQ(evaluate("var s = new Bitmap(30, 20, 32).getSection(new Rect(5, 5, 15, 10)); s.width * 100 + s.height"),
              1005);
    // An empty section is refused.
    EXPECT_FALSE(run("new Bitmap(30, 20, 32).getSection(new Rect(5, 5, 5, 10))"));
}

TEST_F(UIScripting, ABitmapHasOneToSixteenThousandPixelsASide)
{
    // Each limit is tried on both sides with the other side held at 1, which keeps even the
    // largest bitmap to 16384 pixels.
    const struct
    {
        int width;
        int height;
        bool made;
    } cases[] = {
        {16384, 1, true}, {1, 16384, true}, {16385, 1, false}, {1, 16385, false},
        {0, 1, false},    {1, 0, false},    {-5, 1, false},    {1, -5, false},
    };
    for (const auto& c : cases)
    {
        const std::string size = std::to_string(c.width) + ", " + std::to_string(c.height);
        // Both sides travel in one number. A height of at most 16384 stays below 100000, so it
        // cannot run into the width: 16384 by 1 gives 1638400001.
        const std::string text = "var b = new Bitmap(" + size + ", 32); b.width * 100000 + b.height";
        CmVariant result;
        EXPECT_EQ(run(text.c_str(), nullptr, &result), c.made) << size;
        if (c.made)
        {
            EXPECT_EQ(result.getInt64(), c.width * 100000LL + c.height) << size;
        }
    }
}

TEST_F(UIScripting, SchemePropertiesReadMetricsAndColours)
{
    // Schemes are made only if there are none, and only then released at the end, so schemes made
    // elsewhere stay.
    const bool made = !UScheme::getDefault();
    if (made)
        UScheme::createApplicationSchemes();
    UScheme* scheme = UScheme::getDefault();
    ASSERT_NE(scheme, nullptr);
    FVariant value;
    USScheme object;
    // Properties are read by index and answer 0 on success, 1 on refusal. Index 0 is the scheme's
    // metric 0, and index 18 is its colour 0.
    ASSERT_EQ(object.getProperty(0, &value), 0);
    EXPECT_EQ(value.getInt64(), scheme->getMetric(0));
    ASSERT_EQ(object.getProperty(18, &value), 0);
    EXPECT_EQ(value.getInt64(), FScriptObject::colorToScriptValue(scheme->getColor(0)));
    // Indexes on either side of the valid range are refused, and so is setting index 0, which can
    // be read.
    EXPECT_EQ(object.getProperty(57, &value), 1);
    EXPECT_EQ(object.getProperty(-1, &value), 1);
    EXPECT_EQ(object.setProperty(0, &value), 1);
    EXPECT_EQ(evaluate("scheme.margin"), scheme->getMetric(0));
    if (made)
        UScheme::releaseApplicationSchemes();
}

TEST(UIScriptValues, ColoursAreBlueGreenRedIntegers)
{
    // Red sits in the lowest byte. Its 8 bits become the high byte of a 16-bit channel, so 255
    // turns into 0xFF00.
    const RgbColor red = FScriptObject::colorFromScriptValue(255);
    EXPECT_EQ(red, RgbColor(0xFF00, 0, 0));
    const RgbColor blue = FScriptObject::colorFromScriptValue(16711680);
    EXPECT_EQ(blue, RgbColor(0, 0, 0xFF00));
    // The low byte of each channel is cut off, not rounded: 0x12FF gives 0x12. With red lowest and
    // blue highest the result is 0x563412.
    EXPECT_EQ(FScriptObject::colorToScriptValue(RgbColor(0x12FF, 0x34FF, 0x56FF)), 0x563412);
    FVariant number;
    // Fractions are cut towards zero, so 10.9 gives 10 and -2.7 gives -2, not -3.
    number.setFloat(10.9);
    EXPECT_EQ(FScriptObject::toCoordinate(number), 10);
    number.setFloat(-2.7);
    EXPECT_EQ(FScriptObject::toCoordinate(number), -2);
    // A number too large for a 32-bit coordinate is held at the largest one instead of wrapping.
    number.setFloat(1e300);
    EXPECT_EQ(FScriptObject::toCoordinate(number), 2147483647);
}

TEST_F(UIScripting, ATimerTicksWhileItsFunctionAnswersOne)
{
    // Ticks are delivered as the message "Timer"; the script keeps count.
    ASSERT_TRUE(run("var ticks = 0; var keep = 2;"
                    "var timer = new Timer(20, function () { ++ticks; return ticks < keep ? 1 : 0; });"
                    "timer.start(); timer.start();"));
    // The global "timer" holds the object; reach it through a script result.
    CmVariant result;
    SharedRef<UIScript> read(UIScript::compile("timer", "test"));
    ASSERT_TRUE(read->run(&result));
    auto* object = dynamic_cast<USTimer*>(result.getObject());
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isRunning());
    EXPECT_EQ(object->getPeriod(), 20);
    // The test hands over the tick itself and runs no message loop, so the number of ticks is
    // exact and does not depend on the clock.
    FMessage tick("Timer");
    // ticks becomes 1, which is below keep (2), so the function answers 1 and the timer goes on.
    EXPECT_EQ(object->receiveMessage(&tick), 1);
    EXPECT_TRUE(object->isRunning());
    // ticks becomes 2, no longer below 2, so the function answers 0 and the timer stops. The
    // message still counts as handled: receiveMessage returns 1 both times.
    EXPECT_EQ(object->receiveMessage(&tick), 1);
    EXPECT_FALSE(object->isRunning()) << "the function answered 0";
    EXPECT_EQ(evaluate("ticks"), 2);

    // A function answering true (not an integer) or failing stops it too.
    for (const char* body : {"return true;", "throw new Error('x');"})
    {
        // The trailing "t2" makes the timer the script's result, which is how the test gets hold
        // of the object.
        std::string text = std::string("var t2 = new Timer(20, function () { ") + body + " }); t2.start(); t2";
        CmVariant made;
        SharedRef<UIScript> script(UIScript::compile(text.c_str(), "test"));
        ASSERT_TRUE(script->run(&made));
        auto* timer = dynamic_cast<USTimer*>(made.getObject());
        ASSERT_TRUE(timer->isRunning());
        timer->receiveMessage(&tick);
        EXPECT_FALSE(timer->isRunning()) << body;
    }
}

// A period of 0 is no period and leaves the one there was; a period below
// one millisecond ticks as often as the system's timers do, not never.
TEST_F(UIScripting, ATimerWithAPeriodBelowOneTicksAtTheShortestPeriod)
{
    EXPECT_EQ(evaluate("new Timer(0).period"), USTimer::kDefaultPeriod);
    EXPECT_EQ(evaluate("var t = new Timer(40); t.period = 0; t.period"), 40);
    EXPECT_EQ(evaluate("new Timer(-5).period"), -5);

    // Measured against a timer of a second, started with it.
    ASSERT_TRUE(run("var fast = 0; var slow = 0;"
                    "var below = new Timer(-5, function () { ++fast; return 0; }); below.start();"
                    "var second = new Timer(1000, function () { ++slow; return 0; }); second.start();"));
    // The loop ends once either function has run. If the short timer never ticked, the one of a
    // second would end the loop with slow at 1, and the checks below would fail instead of
    // hanging. GetMessageW returns 0 on WM_QUIT and -1 on an error, which end the loop too.
    MSG message{};
    while (evaluate("fast + slow") == 0 && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    EXPECT_EQ(evaluate("fast"), 1);
    EXPECT_EQ(evaluate("slow"), 0);
    // The long timer has not ticked yet and would otherwise still be running when the test ends.
    ASSERT_TRUE(run("second.kill()"));
}

TEST_F(UIScripting, StartingATimerWithoutAFunctionReportsIt)
{
    // start() answers 0 without throwing, so the script itself succeeds and the problem shows on
    // the console.
    EXPECT_EQ(evaluate("new Timer(50).start()"), 0);
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_NE(console.lines[0].find("Timer::onTimer not assigned!"), std::string::npos);
}

TEST_F(UIScripting, ConsoleAndAlertReachTheHost)
{
    struct Host : UIScriptHost
    {
        void warn(const ConstString& text) override
        {
            String copy(text);
            copy.toMultiByte(65001);
            warnings.emplace_back(copy.text8());
        }
        bool getApplicationName(String& out) override
        {
            out.assign8("Quellflash");
            return true;
        }
        bool getApplicationVersion(String& out) override
        {
            out.assign8("1.2");
            return true;
        }
        // Records whether the command is to be performed or just asked about. A third script
        // argument of 0 asks; without one, as for "Save" below, the command is performed.
        bool command(const char* category, const char* name, bool perform) override
        {
            commands.push_back(std::string(category) + "/" + name + (perform ? " perform" : " ask"));
            return true;
        }
        std::vector<std::string> warnings, commands;
    } host;
    // Without a host "theApp" answers nothing.
    EXPECT_FALSE(run("theApp.command('File', 'Quit')"));
    UIScriptHost::install(&host);
    console.lines.clear();
    EXPECT_TRUE(run("console.print('hello'); alert.warn('careful');"
                    "theApp.command('File', 'Quit', 0); theApp.command('File', 'Save');"
                    "console.print(theApp.name + ' ' + theApp.version);"));
    // The host is a local object, so it is uninstalled before it goes out of scope.
    UIScriptHost::install(nullptr);
    EXPECT_EQ(console.lines, (std::vector<std::string>{"hello", "Quellflash 1.2"}));
    EXPECT_EQ(host.warnings, (std::vector<std::string>{"careful"}));
    EXPECT_EQ(host.commands, (std::vector<std::string>{"File/Quit ask", "File/Save perform"}));
}

TEST_F(UIScripting, SkinBitmapsAreCachedUntilTheDescriptionReloads)
{
    UIWizard* wizard = UIWizard::instance();
    SharedRef<UIDescription> description(parse("<resources/>"));
    ASSERT_TRUE(wizard->getDescription());
    // A bitmap the script adds is found by name afterwards.
    auto* skin = new USSkin;
    auto* bitmap = new UDIBitmap(Point(4, 3), 32, nullptr);
    auto* scriptBitmap = new USBitmap(bitmap);
    // The script bitmap keeps the bitmap alive from here on, so the test gives back its own
    // reference.
    bitmap->release();
    FVariant arguments[2];
    arguments[0].setString8("added");
    arguments[1].setObject(static_cast<IScriptObject*>(scriptBitmap));
    ScriptArguments call{2, arguments, nullptr};
    FVariant result;
    // Method 1 adds a bitmap under a name, and method 0 looks one up. Both answer 0 on success.
    EXPECT_EQ(skin->invoke(1, &call, &result), 0);
    // The lookup takes just the name, so the count hides the second argument, which is still in
    // the array.
    call.count = 1;
    ASSERT_EQ(skin->invoke(0, &call, &result), 0);
    FUnknown* first = result.getObject();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(skin->invoke(0, &call, &result), 0);
    // The same pointer from two lookups shows that the second one made no new script object.
    EXPECT_EQ(result.getObject(), first);
    skin->descriptionReloaded();
    // A name the description lacks and a name that is not a text fail.
    arguments[0].setString8("missing");
    EXPECT_EQ(skin->invoke(0, &call, &result), 1);
    arguments[0].setInt(3);
    EXPECT_EQ(skin->invoke(0, &call, &result), 1);
    scriptBitmap->release();
    skin->release();
}

TEST_F(UIScripting, OnLoadAndNamedScriptsCompileOnceWithTheirSourceName)
{
    SharedRef<UIDescription> description(
        parse("<scripts><script name=\"onLoad\">console.print('loaded');</script>"
              "<script name=\"broken\">var a = 1;\nvar x = ;</script></scripts>"));
    EXPECT_TRUE(description->runOnLoad());
    EXPECT_EQ(console.lines, (std::vector<std::string>{"loaded"}));
    // Equal pointers mean that the second request got the script compiled for the first.
    EXPECT_EQ(description->getScriptObject("onLoad"), description->getScriptObject("onLoad"));
    console.lines.clear();
    EXPECT_EQ(description->getScriptObject("broken"), nullptr);
    ASSERT_EQ(console.lines.size(), 1u);
    // The source name is the description's name, "@" and the script's name. This description was
    // parsed from memory, so nothing stands before the "@". The line is 2 because the bad
    // statement follows the newline in the script.
    EXPECT_EQ(console.lines[0].rfind("@broken(2): Error 5:", 0), 0u) << console.lines[0];
    EXPECT_EQ(description->getScriptObject("missing"), nullptr);
}

TEST_F(UIScripting, AnEventScriptSeesItsViewAndChangesIt)
{
    ViewTestHost host(120, 60);
    // From 10,10 to 90,40 the view is 80 by 30, the size the first script adds to the title.
    UView* button = host.add(new UView(Rect(10, 10, 90, 40), u"Play"));
    SharedRef<UIDescription> description(
        parse("<scripts><script name=\"clicked\">view.title = view.title + ' ' + view.width + 'x' + view.height;"
              "</script></scripts>"));
    UIEventCollection& events = UIEventCollection::instance();
    // Event 4 gets a script that the description holds by name, event 5 one whose text is given
    // inline.
    events.setHandler(button, 4, UIScriptExecutor::fromEventText(description, "script:clicked", button));
    events.setHandler(button, 5, UIScriptExecutor::fromEventText(description, "inline:view.title = 'Stop'", button));
    EXPECT_TRUE(events.fire(button, 4));
    EXPECT_STREQ(String(button->getTitle()).text8(), "Play 80x30");
    EXPECT_TRUE(events.fire(button, 5));
    EXPECT_STREQ(String(button->getTitle()).text8(), "Stop");
    // After the run the globals are detached again.
    EXPECT_EQ(evaluate("view.width === undefined ? 1 : 0"), 1);
    // The collection is shared and outlives this test's view, so the handlers have to be removed
    // while the view still exists.
    events.removeView(button);
}

TEST_F(UIScripting, AFailingEventScriptLeavesTheViewWorking)
{
    ViewTestHost host(60, 40);
    UView* button = host.add(new UView(Rect(0, 0, 40, 20), u"Keep"));
    // An inline script needs no description. The title is set before boom() fails, and the change
    // stays: a failed script is not undone.
    SharedRef<UIScriptExecutor> failing(UIScriptExecutor::fromEventText(nullptr, "inline:view.title = 'X'; boom();", button));
    ASSERT_TRUE(failing.get());
    failing->start();
    EXPECT_FALSE(failing->hasRun());
    EXPECT_STREQ(String(button->getTitle()).text8(), "X");
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0].rfind("inline(1): Error 4:", 0), 0u) << console.lines[0];
    // Inline scripts that do not compile make no handler.
    EXPECT_EQ(UIScriptExecutor::fromEventText(nullptr, "inline:var = ;", button), nullptr);
}

// Not a fixture test, because the fixture's SetUp demands an engine and this case needs a registry
// without one.
TEST(UIScriptExecutor, WithoutAScriptContextNoScriptRuns)
{
    DuktapeScriptRegistry empty(false);
    ASSERT_FALSE(UIScriptContext::initialize());
    SharedRef<UIDescription> description(parse("<scripts><script name=\"onLoad\">x()</script></scripts>"));
    EXPECT_FALSE(description->runOnLoad());
    // An inline text is compiled when the executor is made, so without a context there is none. A
    // named script still gets its executor, and that nothing runs shows only after start.
    EXPECT_EQ(UIScriptExecutor::fromEventText(description, "inline:x()", nullptr), nullptr);
    SharedRef<UIScriptExecutor> named(UIScriptExecutor::fromEventText(description, "script:onLoad", nullptr));
    ASSERT_TRUE(named.get());
    named->start();
    EXPECT_FALSE(named->hasRun());
    UIScriptContext::terminate();
}

TEST_F(UIScripting, AGraphicsViewIsDrawnByItsScript)
{
    ViewTestHost host(160, 100);
    // The script draws in the view's own coordinates: red lines across every fourth row, then in
    // blue a diagonal and an upright line at x 100, and last the title.
    SharedRef<UIScript> script(UIScript::compile(
        "port.setPen(255);"
        "for (var i = 0; i < view.height; i += 4) { port.moveTo(0, i); port.lineTo(view.width, i); }"
        "port.setPen(16711680);"
        "port.moveTo(0, 0); port.lineTo(view.width - 1, view.height - 1);"
        "port.moveTo(100, 0); port.lineTo(100, view.height);"
        "port.drawString(view.title, 10, 10);",
        "graphics"));
    ASSERT_TRUE(script.get());
    auto* view = host.add(new UGraphicsView(Rect(20, 10, 140, 90), u"Drawn", script));
    // Invalidating only marks the view; the script draws when the host runs its idle work, so the
    // pixels can be read after that.
    view->invalidate();
    host.runIdle();
    // The view starts at 20,10 in the host, so this is the view's pixel 40,0 on the first red
    // line. The row below it lies between two lines and stays white.
    EXPECT_EQ(host.pixel(60, 10), RGB(255, 0, 0)) << "a red line at the view's top";
    EXPECT_EQ(host.pixel(60, 11), RGB(255, 255, 255));
    // The view's pixel 100,35: row 35 is no multiple of 4, so no red line passes there, and the
    // diagonal is far lower at that x.
    EXPECT_EQ(host.pixel(120, 45), RGB(0, 0, 255)) << "the blue line at the view's x 100";
    EXPECT_TRUE(console.lines.empty()) << console.all();
    EXPECT_TRUE(host.writePng(u"script_graphics_view.png"));
    // Outside the redraw nothing is attached.
    EXPECT_FALSE(run("port.lineTo(1, 1)"));
}
