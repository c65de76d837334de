// The device base: port lists and their registration, activation order,
// channels, findPort, the freeze-lock message and IConnector.

#include "uploader/pdevice.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "base/componentcategories.h"
#include "uploader/pmidiinput.h"
#include "uploader/pmidioutput.h"
#include "uploader/pportkinds.h"
#include "uploader/pportregistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Drives PDevice from the outside: the tests give a device ports and nodes, then check what it
// answers through lookups, the port registry, the channel list, setup views and its IConnector
// face. Ports that log their calls append to one shared journal, so a single vector shows the
// order of calls across several ports. The fixture empties the journal before a test starts and
// supplies a new device named "Dev". Ports made with new are handed to the device, while partner
// ports with a null owner live on the test's stack.
std::vector<std::string> journal;

// A port that writes what happens to it into the journal.
template <class Base> class LoggingPort : public Base
{
public:
    LoggingPort(CmObject* owner, const char* name) : Base(owner, name), label(name) {}
    // Replaces the base's open without calling it, so activation leaves a journal entry and
    // nothing else; the true result lets reactivate report success.
    bool open() override
    {
        journal.push_back("open " + label);
        return true;
    }
    bool close() override
    {
        journal.push_back("close " + label);
        return true;
    }
    std::int32_t receiveMessage(FMessage* message) override
    {
        // Builds texts such as "a got SetFreezeLock 0": the receiving port, the message name and
        // its "State" as a number, so one comparison checks receiver, message and value together.
        journal.push_back(label + " got " + message->getName() + " " +
                          std::to_string(message->getInt("State")));
        return 1;
    }
    const char* getType() const override { return type; }
    CmObject* clone() const override { return nullptr; }

    std::string label;
    // What getType answers. It is a plain field so that a test can turn a port into an "audio" one
    // before adding it, which takes it out of the device's MIDI inputs.
    const char* type = "midi";
};

using LoggingIn = LoggingPort<PMultiInput>;
using LoggingOut = LoggingPort<PMultiOutput>;

class DeviceTest : public ::testing::Test
{
protected:
    // The journal is global and would otherwise still hold the entries of the test that ran
    // before.
    void SetUp() override { journal.clear(); }
    SharedRef<PDevice> device{new PDevice("Dev", nullptr)};
};

TEST_F(DeviceTest, ActivationOpensOutputsFirstThenInputs)
{
    // A device without ports has nothing to open or close, and both calls count that as success.
    SharedRef<PDevice> empty(new PDevice);
    EXPECT_TRUE(empty->activate());
    EXPECT_TRUE(empty->deactivate());

    // The input is added before the output on purpose: the expected order below then cannot come
    // from the order of adding.
    device->addInput(new LoggingIn(device, "in"), false);
    device->addOutput(new LoggingOut(device, "out"), false);
    EXPECT_TRUE(device->reactivate());
    // Reactivation closes both ports before it opens either, and within each pass the output goes
    // ahead of the input.
    EXPECT_EQ(journal, (std::vector<std::string>{"close out", "close in", "open out", "open in"}));
}

TEST_F(DeviceTest, FindPortNeedsThisDevicesName)
{
    // Input and output share the name "Port", so the last argument alone decides which one is
    // found: true asks for inputs, false for outputs.
    PPort* in = new PInput(device, "Port");
    device->addInput(in, false);
    device->addOutput(new POutput(device, "Port"), false);

    EXPECT_EQ(device->findPort("Dev", "Port", true), in);
    // A null device name skips the comparison with the device's own name; a name that is given
    // must match exactly, case included.
    EXPECT_EQ(device->findPort(nullptr, "Port", true), in);
    EXPECT_EQ(device->findPort("Dev", "Port", false), device->getOutput(0));
    EXPECT_EQ(device->findPort("Other", "Port", true), nullptr);
    EXPECT_EQ(device->findPort("dev", "Port", true), nullptr);
    EXPECT_EQ(device->findPort("Dev", "port", true), nullptr);
}

TEST_F(DeviceTest, RemovingAPortUnregistersOnlyARegisteredOne)
{
    PPortRegistry& registry = PPortRegistry::instance();
    // The registry is shared by the whole process and may already hold ports, so the test compares
    // against this starting count and not against zero.
    const std::int32_t before = registry.countRegistered();
    PPort* listed = new PInput(device, "listed");
    PPort* plain = new PInput(device, "plain");
    POutput partner(nullptr, "partner");
    device->addInput(listed, true);
    device->addInput(plain, false);
    ASSERT_EQ(registry.countRegistered(), before + 1);
    // Connecting the unregistered port shows that removal does two separate things: it breaks the
    // connection in either case, but touches the registry only for a port that was added with
    // true.
    ASSERT_TRUE(plain->connect(&partner));

    device->removeInput(plain);
    EXPECT_EQ(registry.countRegistered(), before + 1);
    EXPECT_FALSE(partner.isConnected());
    EXPECT_EQ(device->countInputs(), 1);

    // Read the index before the removal, because the pointer should not be used once the device
    // has let go of the port.
    const std::int32_t index = listed->getIndex();
    device->removeInput(listed);
    EXPECT_EQ(registry.countRegistered(), before);
    EXPECT_EQ(registry.findPortByIndex(index), nullptr);
}

TEST_F(DeviceTest, DestructionUnregistersItsPorts)
{
    PPortRegistry& registry = PPortRegistry::instance();
    const std::int32_t before = registry.countRegistered();
    {
        // The inner scope drops the reference to the device before the last count is taken; both
        // ports were registered, so the count goes up by 2 and must come back down.
        SharedRef<PDevice> other(new PDevice("Other", nullptr));
        other->addOutput(new POutput(other, "out"), true);
        other->addInput(new PInput(other, "in"), true);
        EXPECT_EQ(registry.countRegistered(), before + 2);
    }
    EXPECT_EQ(registry.countRegistered(), before);
}

TEST_F(DeviceTest, ChannelsNodeIsMadeOnceAndAgainAfterItWent)
{
    // With no channel added so far, the queries answer 0, -1 and false, and the failed removal
    // makes no "Channels" node either, as the child count of 1 further down confirms.
    EXPECT_EQ(device->countChannels(), 0);
    EXPECT_EQ(device->indexOfChannel(nullptr), -1);
    EXPECT_FALSE(device->removeChannelAt(0));

    auto* first = new PDeviceNode("One", nullptr, nullptr);
    auto* second = new PDeviceNode("Two", nullptr, nullptr);
    ASSERT_TRUE(device->addChannel(first));
    // Inserting at 0 puts the second node in front and moves the first from index 0 to 1.
    ASSERT_TRUE(device->insertChannel(second, 0));
    // Both channels sit under one holder node, so the device has a single child however many
    // channels it has.
    EXPECT_EQ(device->countChildren(), 1);
    FNode* holder = device->childAt(0);
    EXPECT_EQ(std::string(holder->getID().text8()), "Channels");
    EXPECT_EQ(device->countChannels(), 2);
    EXPECT_EQ(device->getChannel(0), second);
    EXPECT_EQ(device->indexOfChannel(first), 1);
    // The node was made without a parent and lies two levels below the device, so the answer
    // depends on the links that addChannel set up.
    EXPECT_EQ(first->getDevice(), device.get());

    ASSERT_TRUE(device->removeChannelAt(0));
    EXPECT_EQ(device->countChannels(), 1);

    // Removing the holder takes the remaining channel with it. The next addChannel must notice
    // that and make a new holder, not use the old one; holder must not be used after this line.
    ASSERT_TRUE(device->removeChild(holder));
    EXPECT_EQ(device->countChannels(), 0);
    ASSERT_TRUE(device->addChannel(new PDeviceNode("Three", nullptr, nullptr)));
    EXPECT_EQ(device->countChildren(), 1);
    EXPECT_EQ(device->countChannels(), 1);
}

TEST_F(DeviceTest, FreezeLockMessageReachesWhatFeedsTheMidiInputs)
{
    auto* plain = new LoggingIn(device, "plain");
    plain->type = "audio";
    device->addInput(plain, false);
    // This partner is connected so that an empty journal proves the "audio" input was skipped, and
    // not that there was nobody to hear the message.
    LoggingOut feedsPlain(nullptr, "feedsPlain");
    ASSERT_TRUE(plain->connect(&feedsPlain));

    device->setFreezeLock(true);
    EXPECT_TRUE(journal.empty()); // no "midi" input: no message

    auto* first = new LoggingIn(device, "first");
    auto* second = new LoggingIn(device, "second");
    device->addInput(first, false);
    device->addInput(second, false);
    // One partner for the first input and two for the second: the message has to reach each
    // connected output, not just one per input.
    LoggingOut a(nullptr, "a"), b(nullptr, "b"), c(nullptr, "c");
    ASSERT_TRUE(first->connect(&a));
    ASSERT_TRUE(second->connect(&b));
    ASSERT_TRUE(second->connect(&c));

    device->setFreezeLock(false);
    // The order follows the inputs and then their connections. feedsPlain is absent because its
    // input is still "audio".
    EXPECT_EQ(journal, (std::vector<std::string>{"a got SetFreezeLock 0", "b got SetFreezeLock 0",
                                                 "c got SetFreezeLock 0"}));
    // The type is compared without regard to case, and an index given with a type counts matching
    // inputs only: "plain" is skipped, so "second" is MIDI input 1 although it is the device's
    // third input.
    EXPECT_EQ(device->countInputs("MIDI"), 2);
    EXPECT_EQ(device->getInput(1, "midi"), second);
    EXPECT_EQ(device->getInput(2, "midi"), nullptr);
}

TEST_F(DeviceTest, ConnectorJoinsTheFacingPort)
{
    auto* in = new PMidiInput(device, "in", nullptr, nullptr, nullptr);
    device->addInput(in, false);
    PMidiOutput oldSource(nullptr, "old", nullptr);
    PMidiOutput source(nullptr, "source", nullptr);
    // A port, but not a MIDI one: the connector refuses it with the same E_INVALIDARG as an object
    // that is no port at all.
    POutput untyped(nullptr, "untyped");
    PMidiInput sink(nullptr, "sink", nullptr, nullptr, nullptr);
    ASSERT_TRUE(in->connect(&oldSource));
    IConnector* connector = device->asConnector();
    SharedRef<CmObject> notAPort(new CmObject);

    EXPECT_EQ(connector->connect(notAPort), E_INVALIDARG);
    EXPECT_EQ(connector->connect(untyped.asInterface()), E_INVALIDARG);
    EXPECT_EQ(connector->connect(&sink), E_FAIL);    // no output to face a sink
    EXPECT_TRUE(connector->isConnected(&oldSource)); // failures keep connections

    // A successful connect replaces what was there: the input leaves oldSource and joins source,
    // and both sides must agree on that.
    EXPECT_EQ(connector->connect(source.asInterface()), S_OK);
    EXPECT_TRUE(connector->isConnected(&source));
    EXPECT_FALSE(connector->isConnected(&oldSource));
    EXPECT_FALSE(oldSource.isConnected());
    EXPECT_FALSE(connector->isConnected(nullptr));
    EXPECT_FALSE(connector->isConnected(notAPort));
    EXPECT_FALSE(connector->isConnected(&sink));

    device->addOutput(new PMidiOutput(device, "out", nullptr), false);
    ASSERT_TRUE(device->getOutput(0)->connect(&sink));
    // Null means disconnect, and it clears the input as well as the output, which is why an output
    // with a connected sink was added first.
    EXPECT_EQ(connector->connect(nullptr), S_OK);
    EXPECT_FALSE(source.isConnected());
    EXPECT_FALSE(sink.isConnected());

    // Asking through queryInterface must lead to the same connector pointer as asConnector.
    QueryPtr<IConnector> asked(static_cast<FObject*>(device.get()));
    EXPECT_EQ(asked.get(), connector);
}

// Answers one object for the category "Setup" and records what it was asked.
class SetupRegistry : public ComponentCategories
{
public:
    // Makes itself the current registry for as long as it lives; the destructor clears the entry
    // so that later tests do not call into a dead object.
    SetupRegistry() { ComponentCategories::set(this); }
    ~SetupRegistry() { ComponentCategories::set(nullptr); }
    std::int32_t countCategory(const char*) override { return 0; }
    FUnknown* createByIndex(const char*, std::int32_t) override { return nullptr; }
    FUnknown* createInCategory(FUnknown* context, FUnknown*, const char* category,
                               std::int32_t index) override
    {
        // Recorded before the category is checked, so refused requests would show up as well.
        contexts.push_back(context);
        if (std::string(category) != "Setup" || index != 0)
            return nullptr;
        return static_cast<FObject*>(new CmObject);
    }
    FUnknown* createByName(const char*, const char*) override { return nullptr; }
    FUnknown* getHostContext() override { return nullptr; }
    std::vector<FUnknown*> contexts;
};

TEST_F(DeviceTest, SetupViewComesFromTheRegistry)
{
    EXPECT_EQ(device->createView(PDeviceNode::kSetupView), nullptr); // no registry yet
    SetupRegistry registry;
    SharedRef<CmObject> view(device->createView(PDeviceNode::kSetupView));
    EXPECT_NE(view.get(), nullptr);
    // An unknown view kind gives null without asking the registry: the list compared at the end
    // has exactly two entries, one for each setup view.
    EXPECT_EQ(device->createView(7), nullptr);

    // A node below the device asks its way up to it.
    auto* child = new PDeviceNode("Child", nullptr, device);
    device->addChild(child);
    SharedRef<CmObject> fromChild(child->createView(PDeviceNode::kSetupView));
    EXPECT_NE(fromChild.get(), nullptr);
    // Both entries are the device, so the child's request was passed on with the device as context
    // and not with the child itself.
    EXPECT_EQ(registry.contexts, (std::vector<FUnknown*>(2, static_cast<FObject*>(device.get()))));
}

} // namespace
