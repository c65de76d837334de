// The MIDI device: the stored port choice in the defaults and how
// activation follows it.

#include "uploader/pmididevice.h"

#include "base/classfactory.h"
#include "base/cmstring.h"
#include "base/sharedref.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "uploader/pdevicetree.h"
#include "uploader/pmidiinput.h"
#include "uploader/pmidioutput.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A back-end with one registered system source and sink, and a MIDI device
// with one input and one output, both under the root of a device tree; the
// device's defaults group is removed after each test.
class MidiDeviceTest : public ::testing::Test
{
protected:
    // Directions cross over here: a PMidiOutput on the back-end is a source, which feeds the
    // PMidiInput of the device, and a PMidiInput on the back-end is a sink, which takes what the
    // device's PMidiOutput sends. "Port A" is therefore the partner of "in", and "Port B" the
    // partner of "out".
    MidiDeviceTest()
    {
        systemSource = new PMidiOutput(backend, "Port A", "system");
        systemSink = new PMidiInput(backend, "Port B", nullptr, nullptr, "system");
        backend->addOutput(systemSource, true);
        backend->addInput(systemSink, true);
        input = new PMidiInput(device, "in", nullptr, nullptr, nullptr);
        output = new PMidiOutput(device, "out", nullptr);
        device->addInput(input, false);
        device->addOutput(output, false);
        // The SharedRef members keep one reference to each device, and adding a device to the tree
        // hands over another. Without these two calls the tree and the members would both release
        // the same reference.
        backend->addRef();
        device->addRef();
        tree.getRootNode()->addChild(backend);
        tree.getRootNode()->addChild(device);
    }
    // The pool is a singleton that outlives the fixture, so a choice stored by one test would
    // otherwise still be there when the next one activates its device.
    ~MidiDeviceTest() override { FDefaultPool::instance().remove("MIDI Device", 0); }

    // Gives a readable text for a key that is not stored, since building a std::string from a null
    // pointer is undefined behaviour.
    static std::string stored(const char* key)
    {
        const char* text = FDefaultPool::instance().getString("MIDI Device", key);
        return text ? text : "(missing)";
    }

    // Declared first and so destroyed last: the two SharedRef members below give up their
    // references while the tree still holds its own.
    PDeviceTree tree;
    SharedRef<PDevice> backend{new PDevice("Backend", nullptr)};
    SharedRef<PMidiDevice> device{new PMidiDevice};
    PPort* systemSource;
    PPort* systemSink;
    PPort* input;
    PPort* output;
};

TEST_F(MidiDeviceTest, WithoutStoredChoiceNothingIsConnected)
{
    // Having no choice stored is not a failure: activation still answers true.
    EXPECT_TRUE(device->activate());
    EXPECT_FALSE(input->isConnected());
    EXPECT_FALSE(output->isConnected());
    // Asking made the group, empty.
    FDefaults* group = FDefaultPool::instance().getDefaults("MIDI Device", 0, false);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isEmpty());
}

TEST_F(MidiDeviceTest, StoredChoiceRoundTripsThroughTheDefaults)
{
    // The source goes first and is stored under the Input keys, because it feeds the device's
    // input; the sink goes under the Output keys.
    device->storePortChoice(systemSource, systemSink);
    EXPECT_EQ(stored("InputDevice"), "Backend");
    EXPECT_EQ(stored("InputPort"), "Port A");
    EXPECT_EQ(stored("OutputDevice"), "Backend");
    EXPECT_EQ(stored("OutputPort"), "Port B");
    // True resolves the Input pair of keys to a source, false the Output pair to a sink.
    EXPECT_EQ(PMidiDevice::findStoredPort(true, device->getID()), systemSource);
    EXPECT_EQ(PMidiDevice::findStoredPort(false, device->getID()), systemSink);

    ASSERT_TRUE(device->activate());
    EXPECT_TRUE(PPort::isConnectedTo(input, systemSource));
    EXPECT_TRUE(PPort::isConnectedTo(systemSink, output));

    EXPECT_TRUE(device->deactivate());
    EXPECT_FALSE(systemSource->isConnected());
    EXPECT_FALSE(systemSink->isConnected());

    // A null port is written out as the text "Not Connected" under both its device key and its
    // port key; the keys are not removed.
    device->storePortChoice(nullptr, nullptr);
    for (const char* key : {"InputDevice", "InputPort", "OutputDevice", "OutputPort"})
        EXPECT_EQ(stored(key), "Not Connected") << key;
    // The ports must stay unconnected after a second activation, which shows that the new choice
    // is used and not the one from the first activation.
    EXPECT_TRUE(device->reactivate());
    EXPECT_FALSE(input->isConnected());
    EXPECT_FALSE(output->isConnected());
}

TEST_F(MidiDeviceTest, StoredPortThatIsGoneLeavesTheDirectionAsItIs)
{
    device->storePortChoice(systemSource, systemSink);
    // Belongs to no device and is not in the stored choice, so a connection to it that survives
    // activation can only be the one made by hand below.
    PMidiOutput manual(nullptr, "manual", nullptr);
    ASSERT_TRUE(input->connect(&manual));
    backend->removeOutput(systemSource); // the stored source is gone

    // The two directions are handled separately. The name "Port A" no longer leads to a port, so
    // the input keeps its manual connection, while "Port B" is still found and the output is
    // connected to it.
    ASSERT_TRUE(device->activate());
    EXPECT_TRUE(PPort::isConnectedTo(input, &manual));
    EXPECT_TRUE(PPort::isConnectedTo(output, systemSink));
}

TEST_F(MidiDeviceTest, StoredNamesAreLookedUpNotFollowed)
{
    // Texts from the defaults file only name a port ID; a direction mixed
    // up in the file finds nothing.
    FDefaultPool& pool = FDefaultPool::instance();
    // Both names exist, but "Port B" is a sink and the lookup asks for a source, so the direction
    // has to be part of the match.
    pool.setObject("MIDI Device", "InputDevice", new CmString("Backend"), 0);
    pool.setObject("MIDI Device", "InputPort", new CmString("Port B"), 0);
    EXPECT_EQ(PMidiDevice::findStoredPort(true, device->getID()), nullptr);
    pool.setObject("MIDI Device", "InputPort", new CmString(""), 0);
    EXPECT_EQ(PMidiDevice::findStoredPort(true, device->getID()), nullptr);
}

TEST_F(MidiDeviceTest, SetupViewIsTheMidiSetupView)
{
    SharedRef<CmObject> view(device->createView(PDeviceNode::kSetupView));
    ASSERT_NE(view.get(), nullptr);
    EXPECT_TRUE(view->isTypeOf("PMidiSetupView", true));
    // A view number the device does not know gives null, so callers have to check the result.
    EXPECT_EQ(device->createView(5), nullptr);

    // The factory hands back an FUnknown, which has to be converted before the type can be asked.
    // The static_cast below relies on the name given here, as the type check in between only
    // proves a PDeviceNode.
    SharedRef<CmObject> made(unknownToCmObject(ClassFactory::instance()->createByName("PMidiDevice")));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isTypeOf("PDeviceNode", true));
    // A device made by name gets the same ID that the tests above use as the name of its defaults
    // group.
    EXPECT_EQ(std::string(static_cast<PMidiDevice*>(made.get())->getID().text8()), "MIDI Device");
}

} // namespace
