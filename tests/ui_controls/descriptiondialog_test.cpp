#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/utextdisplay.h"
#include "ui/controls/utextedit.h"
#include "ui/controls/utextview.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uframe.h"
#include "ui/values/uoptionmenu.h"
#include "ui/controls/upathselectorview.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// The values a setup dialog shows, by name.
class SetupController : public FController
{
public:
    SetupController()
    {
        static const char16_t* const ports[] = {u"Quellbridge Port 1", u"Quellbridge Port 2", nullptr};
        values["version"] = new UStringValue(u"2.14");
        values["port"] = new UStringListValue(ports);
        values["name"] = new UStringValue(u"Studio A");
        values["file"] = new UStringValue(u"/home/user/firmware.qfw");
    }
    ~SetupController() override
    {
        for (auto& [name, value] : values)
            value->release();
    }
    UValue* findValue(const char* name) override
    {
        auto found = values.find(name);
        return found == values.end() ? nullptr : found->second;
    }
    std::map<std::string, UValue*> values;
};

const char* const kSetupDialog =
    "<template name=\"setup\" title=\"Firmware Upload\" background=\"#ECECEC\">"
    "<col margin=\"8\" spacing=\"6\">"
    "<decor style=\"groupframe\" title=\"Device\" size=\"0,0,300,70\">"
    "<col margin=\"6\" spacing=\"4\">"
    "<text name=\"version\" size=\"0,0,280,18\" title=\"Firmware version\" style=\"border\"/>"
    "<optmenu name=\"port\" size=\"0,0,280,18\" title=\"MIDI port\" style=\"border\"/>"
    "</col></decor>"
    "<edit name=\"name\" size=\"0,0,300,18\" title=\"Name\" style=\"border\"/>"
    "<pathselector name=\"file\" size=\"0,0,300,40\" title=\"Firmware file\"/>"
    "<textview size=\"0,0,300,32\" title=\"The device restarts when the upload is complete.\"/>"
    "</col></template>";

std::string classOf(const UView* view)
{
    return view->className();
}
} // namespace

// The setup dialog's template builds into the controls and views it names,
// bound to the controller's values; the built tree is written as
// description_dialog.png into the test's working folder (the build folder).
TEST(DescriptionDialog, TheSetupTemplateBuildsIntoItsViews)
{
    ViewTestHost host(340, 240);
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(kSetupDialog)) << wizard.getErrorText().text8();
    auto* controller = new SetupController;
    UIViewBuilder builder(wizard);
    UView* dialog = builder.buildTemplate("setup", controller);
    ASSERT_TRUE(dialog);
    host.add(dialog);

    EXPECT_EQ(classOf(dialog), "UFrame");
    EXPECT_EQ(std::string(String(dialog->getTitle()).text8()), "Firmware Upload");
    ASSERT_EQ(dialog->countSubViews(), 1);
    UView* column = dialog->getFirstSubView();
    ASSERT_EQ(column->countSubViews(), 4);
    UView* group = column->getSubViews()[0];
    EXPECT_EQ(classOf(group), "UFrame");
    ASSERT_EQ(group->countSubViews(), 1);
    UView* inner = group->getFirstSubView();
    ASSERT_EQ(inner->countSubViews(), 2);

    auto* version = inner->getSubViews()[0];
    auto* port = inner->getSubViews()[1];
    auto* name = column->getSubViews()[1];
    auto* file = column->getSubViews()[2];
    auto* note = column->getSubViews()[3];
    EXPECT_EQ(classOf(version), "UTextDisplay");
    EXPECT_EQ(static_cast<UControl*>(version)->getValueObject(), controller->values["version"]);
    EXPECT_EQ(classOf(port), "UOptionMenu");
    EXPECT_EQ(static_cast<UOptionMenu*>(port)->getValue(), controller->values["port"]);
    EXPECT_EQ(classOf(name), "UTextEdit");
    EXPECT_EQ(classOf(file), "UPathSelectorView");
    EXPECT_EQ(static_cast<UPathSelectorView*>(file)->getValue(), controller->values["file"]);
    EXPECT_EQ(classOf(note), "UTextView");

    // The edit writes what is typed into the controller's value.
    name->takeFocus();
    host.key(UKeyCode::kEnd);
    host.type(u" B");
    host.key(UKeyCode::kEnter);
    String typed;
    controller->values["name"]->toString(typed);
    EXPECT_EQ(std::string(typed.text8()), "Studio A B");

    // The column stacks the group, the edit, the selector and the note.
    EXPECT_EQ(group->getFrame().top, 8);
    EXPECT_EQ(name->getFrame().top, group->getFrame().bottom + 6);
    EXPECT_EQ(file->getFrame().top, name->getFrame().bottom + 6);
    EXPECT_EQ(note->getFrame().top, file->getFrame().bottom + 6);

    host.runIdle();
    EXPECT_EQ(host.pixel(2, 2), RGB(0xEC, 0xEC, 0xEC));
    EXPECT_TRUE(host.writePng(u"description_dialog.png"));
    controller->release();
}

// A label shows its title, or the text of the value bound to it by name.
TEST(DescriptionDialog, LabelsShowTheirTitleOrTheirValue)
{
    ViewTestHost host(200, 80);
    UIWizard wizard;
    ASSERT_TRUE(
        wizard.loadDescriptionText("<template name=\"t\"><col>"
                                   "<label size=\"0,0,110,20\" title=\"Core Version:\" just=\"left\"/>"
                                   "<label name=\"version\" size=\"0,0,110,20\" title=\"unused\"/>"
                                   "</col></template>"))
        << wizard.getErrorText().text8();
    auto* controller = new SetupController;
    UIViewBuilder builder(wizard);
    UView* top = builder.buildTemplate("t", controller);
    ASSERT_TRUE(top);
    host.add(top);
    UView* column = top->getFirstSubView();
    ASSERT_EQ(column->countSubViews(), 2);
    for (UView* label : column->getSubViews())
        EXPECT_EQ(classOf(label), "ULabel");
    EXPECT_EQ(std::string(String(column->getSubViews()[0]->getTitle()).text8()), "Core Version:");
    EXPECT_EQ(std::string(String(column->getSubViews()[1]->getTitle()).text8()), "2.14");
    controller->release();
}
