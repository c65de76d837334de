// A description with scripts, run for real on the test engine component: a
// switch whose clicks run scripts that read and set what its view shows, a
// graphics view its script draws, and a script error reported with its
// number, text and source while the window keeps working.

#include "base/fstring.h"
#include "base/sharedref.h"
#include "tests/ui_description/engine/duktapescriptengine.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/description/ugraphicsview.h"
#include "ui/description/uiscriptcontext.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uintvalue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Keeps each text the scripts write as one UTF-8 entry, in order of arrival, so the test can
// compare both the number and the wording of the messages.
class Console : public ScriptConsole
{
public:
    void deferWrite(const ConstString& text) override
    {
        String line(text);
        // 65001 is the Windows code page number of UTF-8. The conversion works on the local copy,
        // since the caller's text is const.
        line.toMultiByte(65001);
        lines.emplace_back(line.text8());
    }
    std::vector<std::string> lines;
};

class PowerController : public FController
{
public:
    PowerController() : power(new UIntValue(0, 1)) {}
    ~PowerController() override { power->release(); }
    UValue* findValue(const char* name) override
    {
        // The std::string makes this compare characters rather than pointers, so name must not be
        // null.
        return std::string(name) == "power" ? power : FController::findValue(name);
    }
    UIntValue* power;
};

const char* const kDescription =
    "<scripts>"
    "<script name=\"onLoad\">var clicks = 0; console.print('loaded');</script>"
    "<script name=\"clicked\">clicks++; view.title = 'On ' + clicks + ' (' + view.width + ')';</script>"
    "<script name=\"draw\">port.setPen(255);"
    "for (var y = 0; y < view.height; y += 5) { port.moveTo(0, y); port.lineTo(view.width, y); }"
    "port.setPen(16711680); port.drawString('clicks: ' + clicks, 4, 14);</script>"
    "</scripts>"
    "<template name=\"panel\" size=\"0,0,200,100\">"
    "<switch name=\"power\" style=\"onoff\" title=\"Off\" size=\"10,10,100,20\""
    " onSwitchon=\"script:clicked\" onSwitchoff=\"inline:view.title = 'Off';&#10;noSuchFunction();\"/>"
    "<graphics script=\"draw\" title=\"meter\" size=\"10,40,180,50\"/>"
    "</template>";
} // namespace

TEST(ScriptedSwitch, ClicksRunTheDescriptionsScriptsAndAFailingOneLeavesTheWindowWorking)
{
    DuktapeScriptRegistry registry;
    ASSERT_TRUE(UIScriptContext::initialize());
    Console console;
    UIScriptContext::global()->setConsole(&console);
    {
        // This block ends the window, the wizard and the views before the script context is
        // terminated below.
        ViewTestHost host(200, 100);
        UIWizard wizard;
        ASSERT_TRUE(wizard.loadDescriptionText(kDescription)) << wizard.getErrorText().text8();
        EXPECT_EQ(console.lines, (std::vector<std::string>{"loaded"})) << "onLoad ran";
        SharedRef<PowerController> controller(new PowerController);
        UIViewBuilder builder(wizard);
        UView* top = host.add(builder.buildTemplate("panel", controller));
        ASSERT_TRUE(top);
        ASSERT_EQ(top->countSubViews(), 2);
        UView* power = top->getSubViews()[0];
        ASSERT_NE(dynamic_cast<UGraphicsView*>(top->getSubViews()[1]), nullptr);

        host.click(Point(20, 15));
        EXPECT_EQ(controller->power->getValue(), 1);
        EXPECT_STREQ(String(power->getTitle()).text8(), "On 1 (100)");
        host.click(Point(20, 15));
        // The script sets the title on its first line, before the failing call, so "Off" stays
        // although the script breaks off.
        EXPECT_STREQ(String(power->getTitle()).text8(), "Off");
        ASSERT_EQ(console.lines.size(), 2u);
        EXPECT_EQ(console.lines[1], "inline(2): Error 4: 'identifier 'noSuchFunction' undefined' ReferenceError\n");
        host.click(Point(20, 15));
        // The off script leaves clicks alone, so the third click counts from 1 to 2.
        EXPECT_STREQ(String(power->getTitle()).text8(), "On 2 (100)") << "the window still works";

        host.window().invalidate();
        host.runIdle();
        // The graphics view starts at 10,40, so window pixel 100,45 is its own 90,5, on the second
        // line the loop draws (y = 5).
        EXPECT_EQ(host.pixel(100, 45), RGB(255, 0, 0)) << "the script's lines";
        EXPECT_TRUE(host.writePng(u"scripted_panel.png"));
    }
    UIScriptContext::global()->setConsole(nullptr);
    UIScriptContext::terminate();
}
