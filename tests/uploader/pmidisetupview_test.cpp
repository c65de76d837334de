// The MIDI port setup view over the multimedia back-end with simulated
// system ports: the menus' starting choice, choosing (proxy only), Apply
// (the defaults and the device's ports), the ports the menus leave out.

#include "uploader/pmidisetupview.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fdefaultpool.h"
#include "platform/win32/midiprovider.h"
#include "platform/win32/simulatedmidiprovider.h"
#include "platform/win32/simulatedmidirecorder.h"
#include "tests/ui_values/viewtesthost.h"
#include "tests/uploader/popuploop.h"
#include "ui/controls/umatrixview.h"
#include "ui/shell/umenuitem.h"
#include "ui/controls/uoptionmenu.h"
#include "uploader/pdevicetree.h"
#include "uploader/pmididevice.h"
#include "uploader/pmidiinput.h"
#include "uploader/pmidioutput.h"
#include "uploader/pmmemididevice.h"
#include "uploader/pport.h"
#include "uploader/pportvalue.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The simulated system's loopback and a synthesizer behind the multimedia
// back-end, and a MIDI device with one input and one output; both devices
// under the root of a tree. The device's defaults group is removed after
// each test.
class MidiSetupViewTest : public ::testing::Test
{
protected:
    // The provider has to be filled and installed before the back-end is made, because the
    // back-end's ports come from it. The back-end's only reference goes to the tree, so it needs
    // no addRef, while the device is also held by the fixture and needs one for the tree.
    MidiSetupViewTest()
    {
        provider->addLoopback();
        provider->addRecorder(u"Synth");
        installMidiProvider(provider);
        backend = new PMmeMidiDevice;
        input = new PMidiInput(device, "in", nullptr, nullptr, nullptr);
        output = new PMidiOutput(device, "out", nullptr);
        device->addInput(input, false);
        device->addOutput(output, false);
        device->addRef();
        tree.getRootNode()->addChild(backend);
        tree.getRootNode()->addChild(device);
        // The last argument chooses the side of the back-end: false finds a source, which a device
        // input can use, and true a sink, which a device output can use.
        loopbackIn = backend->findPort(nullptr, "Loopback In", false);
        loopbackOut = backend->findPort(nullptr, "Loopback Out", true);
        synth = backend->findPort(nullptr, "Synth", true);
    }
    // Both the installed provider and the defaults are global, so they must be taken back here or
    // the next test would start with them.
    ~MidiSetupViewTest() override
    {
        removeMidiProvider(provider.get());
        FDefaultPool::instance().remove("MIDI Device", 0);
    }

    static std::string stored(const char* key)
    {
        const char* text = FDefaultPool::instance().getString("MIDI Device", key);
        return text ? text : "(missing)";
    }

    // The rows exist between prepareMenu and releaseMenu, so the titles are copied into strings
    // before the menu is released.
    static std::vector<std::string> menuTexts(PPortValue* value)
    {
        value->prepareMenu();
        std::vector<std::string> texts;
        for (std::int32_t row = 0; row < value->countMenuItems(); ++row)
            texts.push_back(FString(value->getMenuItem(row)->getTitle()).text8());
        value->releaseMenu();
        return texts;
    }

    static bool lists(const std::vector<std::string>& texts, const char* name)
    {
        return std::find(texts.begin(), texts.end(), name) != texts.end();
    }

    // Declared before the tree and so destroyed after it, which keeps the provider alive for as
    // long as the back-end in the tree.
    std::shared_ptr<SimulatedMidiProvider> provider = std::make_shared<SimulatedMidiProvider>();
    PDeviceTree tree;
    PMmeMidiDevice* backend;
    SharedRef<PMidiDevice> device{new PMidiDevice};
    PPort* input;
    PPort* output;
    PPort* loopbackIn;
    PPort* loopbackOut;
    PPort* synth;
};

TEST_F(MidiSetupViewTest, MenusStartFromTheDevicesConnectionsOrTheStoredChoice)
{
    ASSERT_NE(loopbackIn, nullptr);
    ASSERT_NE(synth, nullptr);
    // The output is connected now; the input only stored.
    device->storePortChoice(loopbackIn, nullptr);
    // The stored choice for the output is "Not Connected", so a menu that starts at synth shows
    // that an existing connection comes before the stored choice. The input has no connection and
    // falls back to the stored one.
    ASSERT_TRUE(output->connect(synth));
    SharedRef<PMidiSetupView> view(new PMidiSetupView(device));
    ASSERT_NE(view->getInputValue(), nullptr);
    ASSERT_NE(view->getOutputValue(), nullptr);
    // The value of a menu is the index of the chosen port, with 0 for no port.
    EXPECT_EQ(view->getInputValue()->getValue(), loopbackIn->getIndex());
    EXPECT_EQ(view->getOutputValue()->getValue(), synth->getIndex());
    EXPECT_TRUE(PPort::isConnectedTo(view->getInputProxy(), loopbackIn));
    EXPECT_FALSE(input->isConnected()) << "the view connects only its proxies";
    EXPECT_EQ(view->countSubViews(), 2);
    const UScheme* scheme = UScheme::getCurrent();
    // Without a scheme the margin is taken to be 8, matching what the view has to use for its own
    // size.
    const std::int32_t margin = scheme ? scheme->getMetric(UScheme::kMargin) : 8;
    std::int32_t right = 0;
    // The view is as wide as its widest reach: the rightmost edge of the menus plus one margin.
    for (UView* menu : view->getSubViews())
        right = std::max(right, menu->getFrame().right);
    EXPECT_EQ(view->getWidth(), right + margin) << "sized to its menus";
}

TEST_F(MidiSetupViewTest, ChoosingConnectsTheProxyAndApplyTheDevice)
{
    device->storePortChoice(nullptr, loopbackOut);
    // Connects the output through the stored choice, so the view below starts from a device that
    // is already running.
    ASSERT_TRUE(device->activate());
    ASSERT_TRUE(PPort::isConnectedTo(output, loopbackOut));
    {
        // The view has its own scope so that its proxies are gone before the connections are
        // counted. While it lives, synth ends up with two connections, one from the proxy and one
        // from the device; afterwards one is left.
        SharedRef<PMidiSetupView> view(new PMidiSetupView(device));
        PPortValue* chooser = view->getOutputValue();
        ASSERT_EQ(chooser->getValue(), loopbackOut->getIndex());

        // As the popup chooses: an edit of the value.
        chooser->editIntValue(synth->getIndex());
        EXPECT_TRUE(PPort::isConnectedTo(view->getOutputProxy(), synth));
        EXPECT_FALSE(PPort::isConnectedTo(view->getOutputProxy(), loopbackOut));
        EXPECT_TRUE(PPort::isConnectedTo(output, loopbackOut)) << "the device keeps its port until Apply";
        EXPECT_EQ(stored("OutputPort"), "Loopback Out");

        SharedRef<FMessage> apply(new FMessage("Apply"));
        // Apply answers 1 and does two things: it writes the choice to the defaults and moves the
        // device's ports over to it. A message the view does not handle answers 0.
        EXPECT_EQ(view->receiveMessage(apply), 1);
        SharedRef<FMessage> other(new FMessage("Cancel"));
        EXPECT_EQ(view->receiveMessage(other), 0);
        EXPECT_EQ(stored("OutputDevice"), "Windows MIDI");
        EXPECT_EQ(stored("OutputPort"), "Synth");
        // No input was chosen, and Apply writes that down too instead of leaving out the
        // direction.
        EXPECT_EQ(stored("InputPort"), "Not Connected");
        EXPECT_TRUE(PPort::isConnectedTo(output, synth));
        EXPECT_FALSE(PPort::isConnectedTo(output, loopbackOut));
    }
    // The view's proxy went with it.
    EXPECT_EQ(synth->countConnections(), 1);
    device->deactivate();
}

TEST_F(MidiSetupViewTest, ApplyingWithNothingChosenStoresNotConnected)
{
    // Connected by hand and not stored, so the output has something to lose when the empty choice
    // is applied.
    ASSERT_TRUE(output->connect(synth));
    SharedRef<PMidiSetupView> view(new PMidiSetupView(device));
    // Choosing 0 disconnects the proxy at once, while the device's output keeps synth until Apply.
    view->getOutputValue()->editIntValue(0);
    EXPECT_FALSE(view->getOutputProxy()->isConnected());
    // Applying an empty choice still counts as applied and answers 1.
    EXPECT_EQ(view->apply(), 1);
    for (const char* key : {"InputDevice", "InputPort", "OutputDevice", "OutputPort"})
        EXPECT_EQ(stored(key), "Not Connected") << key;
    EXPECT_FALSE(input->isConnected());
    EXPECT_FALSE(output->isConnected());
}

TEST_F(MidiSetupViewTest, WithoutADeviceApplyAnswersThatNothingWasApplied)
{
    // A view can be made without a device; Apply then has nothing to write to and must not answer
    // 1.
    SharedRef<PMidiSetupView> view(new PMidiSetupView(nullptr));
    SharedRef<FMessage> apply(new FMessage("Apply"));
    EXPECT_EQ(view->receiveMessage(apply), 0);
}

TEST_F(MidiSetupViewTest, MenusLeaveOutVirtualProxyAndAliasPorts)
{
    SharedRef<PDevice> other(new PDevice("Other", nullptr));
    // All three are sources, so the input menu is the one that could list them. They are
    // registered like ordinary ports, which leaves the sub type as the reason for their absence.
    for (const char* subType : {"virtual", "proxy", "alias"})
        other->addOutput(new PMidiOutput(other, subType, subType), true);
    SharedRef<PMidiSetupView> view(new PMidiSetupView(device));
    const std::vector<std::string> inputs = menuTexts(view->getInputValue());
    const std::vector<std::string> outputs = menuTexts(view->getOutputValue());
    EXPECT_TRUE(lists(inputs, "Loopback In"));
    EXPECT_FALSE(lists(inputs, "Loopback Out")) << "an input is offered source ports";
    EXPECT_TRUE(lists(outputs, "Synth"));
    for (const char* name : {"virtual", "proxy", "alias"})
        EXPECT_FALSE(lists(inputs, name)) << name;
    EXPECT_FALSE(lists(outputs, "Fake")) << "the proxies are not registered";
}

// A device is never offered its own ports (the loader's "QuellbridgeLoader
// Output" in its own input menu), while another device's ports stay.
TEST_F(MidiSetupViewTest, MenusLeaveOutTheDevicesOwnPorts)
{
    SharedRef<PMidiDevice> own(new PMidiDevice("Own", nullptr));
    // Registered on purpose: a port that is not registered would be missing from the menus anyway,
    // and its absence would prove nothing. The second device has the same kinds of ports and shows
    // that those are listed.
    own->addInput(new PMidiInput(own, "Own In", nullptr, nullptr, nullptr), true);
    own->addOutput(new PMidiOutput(own, "Own Out", nullptr), true);
    SharedRef<PMidiDevice> other(new PMidiDevice("Other", nullptr));
    other->addInput(new PMidiInput(other, "Other In", nullptr, nullptr, nullptr), true);
    other->addOutput(new PMidiOutput(other, "Other Out", nullptr), true);
    SharedRef<PMidiSetupView> view(new PMidiSetupView(own));
    const std::vector<std::string> inputs = menuTexts(view->getInputValue());
    const std::vector<std::string> outputs = menuTexts(view->getOutputValue());
    EXPECT_FALSE(lists(inputs, "Own Out"));
    EXPECT_FALSE(lists(outputs, "Own In"));
    EXPECT_TRUE(lists(inputs, "Other Out"));
    EXPECT_TRUE(lists(outputs, "Other In"));
    EXPECT_TRUE(lists(inputs, "Loopback In"));
    // Each device has one input and one output, so removing index 0 on both sides clears it.
    for (PDevice* device : {own.get(), other.get()})
    {
        device->removeInput(device->getInput(0));
        device->removeOutput(device->getOutput(0));
    }
}

// The menus as a keyboard user has them: focused, the arrow keys and the
// wheel step through the ports in the popup's order (separators skipped),
// each step chosen as an edit; Space and Alt+Down open the popup.
TEST_F(MidiSetupViewTest, TheKeysAndTheWheelStepThroughThePorts)
{
    PopupLoop loop;
    ViewTestHost host(500, 400);
    auto* view = host.add(new PMidiSetupView(device));
    // The input menu comes first among the subviews, so index 1 is the output menu.
    auto* menu = static_cast<UOptionMenu*>(view->getSubViews()[1]);
    PPortValue* chooser = view->getOutputValue();
    std::vector<PPort*> order; // the choosable rows, "Not Connected" first
    // The expected order is read from the menu itself, so the test does not depend on which ports
    // the system lists. The ports belong to their devices and can still be used after the menu is
    // released.
    chooser->prepareMenu();
    for (std::int32_t row = 0; row < chooser->countMenuItems(); ++row)
        if (chooser->isChoosable(row))
            order.push_back(chooser->portAtRow(row));
    chooser->releaseMenu();
    // The steps below go down to the second port, so "Not Connected" and at least two ports are
    // needed.
    ASSERT_GE(order.size(), 3u);
    ASSERT_EQ(order[0], nullptr);
    ASSERT_EQ(chooser->getValue(), 0);

    auto keyOf = [](std::uint8_t code, std::uint8_t modifiers = 0) { return UKeyCode(0, code, modifiers); };
    UKeyCode down = keyOf(UKeyCode::kDown), up = keyOf(UKeyCode::kUp);
    // From "Not Connected" the steps go to the first port, to the second, and back to the first.
    // The proxy is checked along the way because a step must connect just as a choice in the popup
    // does.
    EXPECT_TRUE(menu->onKeyDown(down));
    EXPECT_EQ(chooser->getValue(), order[1]->getIndex());
    EXPECT_TRUE(PPort::isConnectedTo(view->getOutputProxy(), order[1])) << "stepped as an edit";
    EXPECT_TRUE(menu->onKeyDown(down));
    EXPECT_EQ(chooser->getValue(), order[2]->getIndex());
    EXPECT_TRUE(menu->onKeyDown(up));
    EXPECT_EQ(chooser->getValue(), order[1]->getIndex());

    // The wheel goes through the same steps as the keys: from the first port one step back reaches
    // "Not Connected", whose value is 0.
    SharedRef<FMessage> wheel(new FMessage("Wheel"));
    wheel->setInt("Axis", 1);
    wheel->setInt("Distance", 1); // away from the user: the previous choice
    EXPECT_EQ(menu->receiveMessage(wheel), 1);
    EXPECT_EQ(chooser->getValue(), 0);
    // The key still counts as handled although the value does not change, and the choice does not
    // wrap round to the last port.
    EXPECT_TRUE(menu->onKeyDown(up)) << "at the first choice it stays";
    EXPECT_EQ(chooser->getValue(), 0);

    for (UKeyCode key : {keyOf(UKeyCode::kSpace), keyOf(UKeyCode::kDown, UKeyCode::kAlt)})
    {
        int opened = 0;
        loop.setUser(
            [&]
            {
                // The callback can be called while no popup is open, so it waits for one before it
                // counts and presses Escape.
                if (!PopupLoop::popup())
                    return;
                ++opened;
                PopupLoop::press(UKeyCode::kEscape);
            });
        EXPECT_TRUE(menu->onKeyDown(key));
        // The callback refers to the local counter of this turn, so it has to be taken away before
        // the turn ends.
        loop.setUser(nullptr);
        EXPECT_EQ(opened, 1) << "the popup ran";
        EXPECT_EQ(chooser->getValue(), 0) << "closed without a choice";
    }
    host.runIdle();
}

TEST_F(MidiSetupViewTest, ADeviceWithoutAnOutputGetsOnlyTheInputMenu)
{
    // A menu is made for a direction only if the device has a port for it. The getter for the
    // missing side gives null, which callers must check.
    SharedRef<PMidiDevice> inputOnly(new PMidiDevice("Input Only", nullptr));
    inputOnly->addInput(new PMidiInput(inputOnly, "in", nullptr, nullptr, nullptr), false);
    SharedRef<PMidiSetupView> view(new PMidiSetupView(inputOnly));
    EXPECT_NE(view->getInputValue(), nullptr);
    EXPECT_EQ(view->getOutputValue(), nullptr);
    EXPECT_EQ(view->countSubViews(), 1);
}

TEST_F(MidiSetupViewTest, AStoredPortThatIsGoneLeavesTheMenuUnconnected)
{
    // Stored while the port still exists; the names stay in the defaults after the removal but
    // lead to no port.
    device->storePortChoice(nullptr, synth);
    // A sink is an input of the back-end, hence removeInput for a port that the output menu
    // offers.
    backend->removeInput(synth); // the system's synthesizer went away
    SharedRef<PMidiSetupView> view(new PMidiSetupView(device));
    // The menu falls back to 0 and does not show a choice it cannot connect.
    EXPECT_EQ(view->getOutputValue()->getValue(), 0);
    EXPECT_FALSE(view->getOutputProxy()->isConnected());
}

TEST_F(MidiSetupViewTest, ChoosingInTheWindowConnectsTheProxy)
{
    PopupLoop loop;
    ViewTestHost host(500, 400);
    auto* view = host.add(new PMidiSetupView(device));
    // The output menu lies below the input menu.
    auto* menu = static_cast<UOptionMenu*>(view->getSubViews()[1]);
    PPortValue* chooser = view->getOutputValue();
    // The user takes Synth with the keys, from wherever the popup starts.
    loop.setUser(
        [&]
        {
            // The first subview of the popup is the list of rows, whose selection tells where the
            // keys have got to.
            auto* rows = static_cast<UMatrixView*>(PopupLoop::popup()->getSubViews().at(0));
            PopupLoop::press(UKeyCode::kHome);
            // Goes down from the first row until the selected one stands for synth. The bound on
            // the number of rows ends the search if synth is not listed, and the check after the
            // click then fails instead of the test hanging.
            for (std::int32_t n = 0;
                 n < chooser->countMenuItems() && chooser->portAtRow(rows->getFirstSelected()) != synth; ++n)
                PopupLoop::press(UKeyCode::kDown);
            PopupLoop::press(UKeyCode::kReturn);
        });
    // A point just inside the menu's corner. The frame is in the view's coordinates but the click
    // takes window coordinates, so the point is converted in place first.
    Point inside(menu->getFrame().left + 5, menu->getFrame().top + 5);
    view->localToWindow(inside);
    // The click runs the popup with the callback above, so the choice has been made by the time it
    // returns.
    host.click(inside);
    loop.setUser(nullptr);
    EXPECT_TRUE(PPort::isConnectedTo(view->getOutputProxy(), synth));
    // Choosing in the window changes the proxy alone, as there was no Apply.
    EXPECT_FALSE(output->isConnected());
    host.runIdle();
    String shown;
    // The closed menu must show the name of the chosen port, so its text has to follow the value.
    menu->getText(shown);
    EXPECT_EQ(std::string(FString(shown).text8()), "Synth");
}

} // namespace
