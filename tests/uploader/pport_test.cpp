// Ports: connection rules, IDs, settings, flush pass-through, and the
// registry's notifications of changes.

#include "uploader/pport.h"

#include "base/sharedref.h"
#include "files/fattributes.h"
#include "tests/uploader/porttesting.h"
#include "uploader/pportkinds.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Counts the registry's notifications by code.
class Recorder : public IPortRegistryNotification
{
public:
    // The registry keeps a bare pointer to its client, so the destructor has to take the recorder
    // off again before the object goes.
    Recorder() { PPortRegistry::instance().addClient(this); }
    ~Recorder() { PPortRegistry::instance().removeClient(this); }
    // The port is ignored and the codes keep their order of arrival, so changes of unrelated ports
    // would show up here as well.
    void portChanged(IPort*, std::int32_t code) override { codes.push_back(code); }
    std::vector<std::int32_t> codes;
};

TEST(Port, SingleAndMultiConnectionRules)
{
    // The device owns the ports added below; its destructor disconnects and unregisters them
    // before they are released.
    TestDevice device(u"Dev");
    PInput* single = device.add(new PInput(&device, "single"));
    PMultiInput* multi = device.add(new PMultiInput(&device, "multi"));
    POutput* a = device.add(new POutput(&device, "a"));
    POutput* b = device.add(new POutput(&device, "b"));
    POutput* c = device.add(new POutput(&device, "c"));
    PMultiOutput* d = device.add(new PMultiOutput(&device, "d"));

    // A single input replaces its partner instead of refusing a second one: after both calls b is
    // connected and a is free again.
    ASSERT_TRUE(single->connect(a));
    ASSERT_TRUE(single->connect(b));
    EXPECT_EQ(single->countConnections(), 1);
    EXPECT_EQ(single->getConnection(0), b);
    EXPECT_FALSE(a->isConnected());
    EXPECT_FALSE(single->connect(b)); // already connected: nothing changes
    EXPECT_EQ(b->countConnections(), 1);

    // This frees b from the single input, so that the multi input starts from two unconnected
    // partners and ends up with both.
    b->disconnectAll();
    ASSERT_TRUE(multi->connect(a));
    ASSERT_TRUE(multi->connect(b));
    EXPECT_EQ(multi->countConnections(), 2);
    // The flag is set before connecting because it matters at that moment: the list goes from {a,
    // b} to {c}, and a loses its link on its own side too.
    c->setFlag(PPort::kExclusive, true);
    ASSERT_TRUE(multi->connect(c)); // an exclusive partner drops the others
    EXPECT_EQ(multi->countConnections(), 1);
    EXPECT_FALSE(a->isConnected());
    // d is not exclusive itself. It is c, already connected, that cannot stay beside another
    // partner, so the list becomes {d}.
    ASSERT_TRUE(multi->connect(d)); // the exclusive first connection goes
    EXPECT_EQ(multi->getConnection(0), d);
    EXPECT_FALSE(c->isConnected());

    // Without the flag a would be expected behind d, at index 1. With it the new connection goes
    // to the front.
    a->setFlag(PPort::kFirst, true);
    ASSERT_TRUE(multi->connect(a));
    EXPECT_EQ(multi->getConnection(0), a);
}

TEST(Port, GoingAwayLeavesNoPartnerPointingAtIt)
{
    SharedRef<PMultiOutput> output(new PMultiOutput(nullptr, "out"));
    auto* input = new PMultiInput(nullptr, "in");
    ASSERT_TRUE(output->connect(input));
    // This gives up the one reference the test holds. The link does not keep the input alive, and
    // its going away must clear the output's side; the pointer is not to be used after this.
    input->release();
    EXPECT_EQ(output->countConnections(), 0);
}

TEST(Port, IdsAndDisplayNames)
{
    TestDevice device(u"Quellbridge");
    // The names contradict the directions on purpose: the prefix follows the direction, "I" for a
    // source port and "O" for a sink port, whatever the port is called.
    POutput* source = device.add(new POutput(&device, "In 1"));
    PInput* sink = device.add(new PInput(&device, "Out 1"));
    PPortID id;
    ASSERT_TRUE(source->getID(id));
    EXPECT_STREQ(id.text8(), "I|Quellbridge|In 1");
    ASSERT_TRUE(sink->getID(id));
    EXPECT_STREQ(id.text8(), "O|Quellbridge|Out 1");

    // Without an owner there is no device name to build an ID from. The call fails and also
    // empties the ID, which still held the sink's text.
    SharedRef<PInput> ownerless(new PInput(nullptr, "x"));
    EXPECT_FALSE(ownerless->getID(id));
    EXPECT_TRUE(id.isEmpty());

    // The check looks at the beginning alone, a direction letter and a bar: "O|" passes with
    // nothing behind it, while "I" lacks the bar.
    for (const char* text : {"I|a|b", "O|"})
        EXPECT_TRUE(PPort::isPortID(ConstString(text))) << text;
    for (const char* text : {"", "I", "X|a|b", "I-a"})
        EXPECT_FALSE(PPort::isPortID(ConstString(text))) << text;

    IPort* face = sink->asInterface();
    EXPECT_STREQ(face->getDeviceName(), "Quellbridge");
    EXPECT_FALSE(face->isSourcePort());
    // The user name replaces the name for display only; getName, which the ID is built from, stays
    // as it was.
    face->setUserName(u"Synth");
    EXPECT_EQ(std::u16string(face->getDisplayName()), u"Synth");
    EXPECT_EQ(std::u16string(face->getName()), u"Out 1");
}

TEST(Port, SettingsAndTheirNotifications)
{
    Recorder recorder;
    SharedRef<PInput> port(new PInput(nullptr, "port"));
    port->setUserName(u"Mine");
    port->setUserName(u"Mine"); // the same text: no notification
    port->setVisible(false);
    port->setVisible(false);
    // Four calls give two codes, 101 for the user name and 102 for the visibility, because
    // repeating a setting is not a change.
    EXPECT_EQ(recorder.codes, (std::vector<std::int32_t>{101, 102}));

    SharedRef<FAttributes> saved(new FAttributes);
    ASSERT_TRUE(port->storeSettings(saved));
    String text;
    ASSERT_TRUE(saved->getString("UserName", text));
    EXPECT_TRUE(text.equals8("Mine"));
    EXPECT_EQ(saved->getInt64Value("Hidden"), 1);

    // Restoring from attributes without entries puts the defaults back; it does not keep the
    // current name and visibility.
    SharedRef<FAttributes> empty(new FAttributes);
    ASSERT_TRUE(port->restoreSettings(empty));
    EXPECT_TRUE(port->getUserName().isEmpty());
    EXPECT_TRUE(port->isVisible());

    // The user name equal to the name is not stored.
    SharedRef<FAttributes> again(new FAttributes);
    port->setUserName(u"port");
    ASSERT_TRUE(port->storeSettings(again));
    EXPECT_EQ(again->getList().count(), 0);
}

// Records the flush requests that reach it.
class FlushProbe : public PInput
{
public:
    using PInput::PInput;
    std::int32_t receiveFlush(CmObject* source) override
    {
        // The probe ends the flush here instead of passing it on, so its list holds exactly the
        // requests that came through the device.
        sources.push_back(source);
        return 1;
    }
    std::vector<CmObject*> sources;
};

TEST(Port, FlushPassesThroughTheDeviceToTheOtherSide)
{
    TestDevice device(u"Dev");
    TestDevice far(u"Far");
    PInput* sink = device.add(new PInput(&device, "in"));
    POutput* first = device.add(new POutput(&device, "out 1"));
    POutput* second = device.add(new POutput(&device, "out 2"));
    FlushProbe* probeA = far.add(new FlushProbe(&far, "a"));
    FlushProbe* probeB = far.add(new FlushProbe(&far, "b"));
    ASSERT_TRUE(first->connect(probeA));
    ASSERT_TRUE(second->connect(probeB));

    CmObject* source = &far;
    // The request enters at the input and leaves through both outputs with its source unchanged.
    // Each probe answers 1 and so does the sink: the answer is not a sum.
    EXPECT_EQ(sink->receiveFlush(source), 1);
    EXPECT_EQ(probeA->sources, std::vector<CmObject*>{source});
    EXPECT_EQ(probeB->sources, std::vector<CmObject*>{source});

    // With this flag the request stops at the sink, which answers 0, and the probe's list keeps
    // its one entry from before.
    sink->setFlag(PPort::kNoPassThrough, true);
    EXPECT_EQ(sink->receiveFlush(nullptr), 0);
    EXPECT_EQ(probeA->sources.size(), 1u);
}

} // namespace
