// The MIDI interface device: port nodes with their channel nodes, removing
// sockets, the thru messages and the take-over of old port settings.

#include "uploader/pmidiinterface.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "ui/values/uintvalue.h"
#include "uploader/pmidiinsocket.h"
#include "uploader/pmidioutsocket.h"
#include "uploader/pmidiparameternode.h"

#include <gtest/gtest.h>

namespace
{
// Gives null when the child is not a port node, so callers can tell a wrong node type from a right
// one.
PMidiPortNode* portNodeAt(PMidiInterface& interface, std::int32_t index)
{
    return dynamic_cast<PMidiPortNode*>(interface.childAt(index));
}

TEST(MidiInterface, EverySocketGetsAPortNodeWithSixteenChannels)
{
    SharedRef<PMidiInterface> interface(new PMidiInterface("Back-end"));
    // Directions are seen from the device: an output socket receives what is to be sent and is
    // added as an input, while an input socket delivers what arrives and is added as an output.
    auto* out = new PMidiOutSocket(interface, "Synth");
    auto* in = new PMidiInSocket(interface, "Keys");
    ASSERT_TRUE(interface->addInput(out, false));
    ASSERT_TRUE(interface->addOutput(in, false));
    ASSERT_EQ(interface->countChildren(), 2);
    for (const bool input : {true, false})
    {
        SCOPED_TRACE(input ? "output socket (an input of the device)" : "input socket");
        // The children follow the order in which the sockets were added, so the output socket's
        // node is child 0 and the input socket's is child 1.
        PMidiPortNode* node = portNodeAt(*interface, input ? 0 : 1);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getPort(), input ? static_cast<PPort*>(out) : static_cast<PPort*>(in));
        EXPECT_TRUE(node->getID().equals8(input ? "Synth" : "Keys"));
        EXPECT_EQ(node->isInput(), input);
        EXPECT_EQ(node->getDevice(), interface.get());
        ASSERT_EQ(node->countChildren(), 16);
        for (std::int32_t channel = 0; channel < 16; ++channel)
        {
            auto* channelNode = dynamic_cast<PMidiChannelNode*>(node->childAt(channel));
            ASSERT_NE(channelNode, nullptr);
            // Channel numbers count from 0 but the IDs count from 1, so channel 0 is "Channel 1"
            // and channel 15 is "Channel 16".
            EXPECT_EQ(channelNode->getChannel(), channel);
            EXPECT_TRUE(channelNode->getID().equals8(("Channel " + std::to_string(channel + 1)).c_str()));
            EXPECT_EQ(channelNode->isInput(), input);
        }
    }
    EXPECT_EQ(std::u16string(interface->getTypeName()), u"MIDI");
    EXPECT_EQ(interface->createView(PDeviceNode::kSetupView), nullptr);
}

TEST(MidiInterface, ANameBeyondAsciiGivesTheGeneralNodeId)
{
    SharedRef<PMidiInterface> interface(new PMidiInterface("Back-end"));
    auto* out = new PMidiOutSocket(interface, nullptr);
    // The name has to be set before the socket is added, because the port node made on adding
    // takes its ID from it. The ü is outside ASCII, so the general ID is used in its place.
    out->setName(u"Br\u00fccke");
    ASSERT_TRUE(interface->addInput(out, false));
    EXPECT_TRUE(portNodeAt(*interface, 0)->getID().equals8("ParamNode"));
}

TEST(MidiInterface, RemovesOnlySocketsWithAPortNode)
{
    SharedRef<PMidiInterface> interface(new PMidiInterface("Back-end"));
    auto* listed = new PMidiOutSocket(interface, "Synth");
    ASSERT_TRUE(interface->addInput(listed, false));
    // A socket of another device with the same name has no node here.
    SharedRef<PMidiOutSocket> stranger(new PMidiOutSocket(nullptr, "Synth"));
    // The socket itself is compared, not its name: this one is also called "Synth", but is refused
    // and the listed one stays.
    EXPECT_FALSE(interface->removeInput(stranger));
    EXPECT_EQ(interface->countInputs(), 1);
    // Removing a socket takes its port node away too, which keeps inputs and child nodes in step.
    EXPECT_TRUE(interface->removeInput(listed));
    EXPECT_EQ(interface->countInputs(), 0);
    EXPECT_EQ(interface->countChildren(), 0);
}

// An input socket that offers thru and notes what it was asked.
class ThruSocket : public PMidiInSocket
{
public:
    using PMidiInSocket::PMidiInSocket;
    // Notes the arguments and answers true, which lets the interface report the message as
    // handled. The first field of the note tells connecting from disconnecting.
    bool connectThru(PMidiOutSocket* output, std::int32_t source, std::int32_t destination) override
    {
        calls.push_back({true, output, source, destination});
        return true;
    }
    bool disconnectThru(PMidiOutSocket* output, std::int32_t source, std::int32_t destination) override
    {
        calls.push_back({false, output, source, destination});
        return true;
    }
    struct Call
    {
        bool connect;
        PMidiOutSocket* output;
        std::int32_t source;
        std::int32_t destination;
        // Needed for comparing whole vectors of calls with EXPECT_EQ.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

TEST(MidiInterface, ThruMessagesReachTheInputSocket)
{
    SharedRef<PMidiInterface> interface(new PMidiInterface("Back-end"));
    // Neither socket is added to the interface: the sockets named in the message are used
    // directly, without a port node.
    SharedRef<PMidiOutSocket> out(new PMidiOutSocket(interface, "Synth"));
    SharedRef<ThruSocket> in(new ThruSocket(interface, "Keys"));
    for (const bool connect : {true, false})
    {
        SCOPED_TRACE(connect ? "connect" : "disconnect");
        const char* name = connect ? "ConnectMidiThru" : "DisconnectMidiThru";
        // Both passes use the same socket, so the notes of the connect pass must go before the
        // disconnect pass is checked.
        in->calls.clear();
        SharedRef<FMessage> wrongWay(new FMessage(name));
        // "Input" and "Output" are again seen from the device, so here each key holds the wrong
        // kind of socket and the message must be answered with 0.
        wrongWay->setObject("Input", in, false);
        wrongWay->setObject("Output", out, false);
        EXPECT_EQ(interface->receiveMessage(wrongWay), 0);
        SharedRef<FMessage> rightWay(new FMessage(name));
        rightWay->setObject("Input", out, false);
        rightWay->setObject("Output", in, false);
        // Both channel numbers must arrive at the socket unchanged, the negative one included.
        rightWay->setInt("SourceChannel", -1);
        rightWay->setInt("DestinationChannel", 3);
        EXPECT_EQ(interface->receiveMessage(rightWay), 1);
        // The list must hold exactly one call, which also proves that the message with the swapped
        // sockets did not reach the socket.
        EXPECT_EQ(in->calls, (std::vector<ThruSocket::Call>{{connect, out, -1, 3}}));
    }
}

TEST(MidiInterface, ActivationTakesOverOldPortSettingsOnce)
{
    SharedRef<PMidiInterface> interface(new PMidiInterface("Old Back-end"));
    auto* out = new PMidiOutSocket(interface, "Synth");
    auto* in = new PMidiInSocket(interface, "Keys");
    ASSERT_TRUE(interface->addInput(out, false));
    ASSERT_TRUE(interface->addOutput(in, false));
    // The group has to exist before activation, since that is when the old settings are taken
    // over.
    FDefaults* group = FDefaultPool::instance().getDefaults("Old Back-end", 0, true);
    ASSERT_NE(group, nullptr);
    // The keys are made of the direction and the socket's name, with "In" for an input of the
    // device. A flag value of 1 hides the port and 0 shows it.
    group->setWideString("In Synth", u"My Synth");
    group->setInt("In Flags Synth", 1);
    group->setInt("Out Flags Keys", 0);
    // Hidden beforehand, so that the stored 0 has a visible effect; otherwise the check could not
    // tell a setting that was read from one that was ignored.
    in->setVisible(false);

    ASSERT_TRUE(interface->activate());
    EXPECT_TRUE(out->getUserName().equals16(u"My Synth"));
    EXPECT_FALSE(out->isVisible());
    EXPECT_TRUE(in->isVisible());
    EXPECT_TRUE(group->isEmpty()) << "the keys are read once";
    interface->deactivate();
    FDefaultPool::instance().remove("Old Back-end", 0);
}

TEST(MidiInterface, UseSystemTimestampIsAValueOfTheDevice)
{
    SharedRef<PMidiInterface> interface(new PMidiInterface("Back-end"));
    UValue* value = interface->findValue("useSystemTimestamp");
    // The lookup by name and the getter must give the same object, so a change made through the
    // setter is seen by whoever found the value by its name.
    ASSERT_EQ(value, interface->getUseSystemTimestampValue());
    EXPECT_FALSE(interface->usesSystemTimestamp());
    interface->setUseSystemTimestamp(true);
    EXPECT_EQ(value->getIntValue(), 1);
}

} // namespace
