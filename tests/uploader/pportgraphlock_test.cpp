// The port graph while a thread delivers through it: every change the main
// thread makes to a link (a disconnect from either side, a port dropping all
// its partners, a MIDI input losing its receiver) returns only once no
// delivery through the link is in flight, and none starts after it.

#include "uploader/pportgraphlock.h"

#include "tests/uploader/inflightreceiver.h"
#include "tests/uploader/porttesting.h"
#include "tests/uploader/talkingport.h"
#include "uploader/pmidiinput.h"
#include "uploader/pportkinds.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

TEST(PortGraph, AChangeOfALinkWaitsForTheDeliveryInFlightAndNoneFollows)
{
    struct Case
    {
        const char* what;
        std::function<void(PPort& out, PMidiInput& in)> unlink;
        std::function<void(PPort& out, PMidiInput& in, InFlightReceiver& receiver)> relink;
    };
    const auto reconnect = [](PPort& out, PMidiInput& in, InFlightReceiver&) { ASSERT_TRUE(out.connect(&in)); };
    const Case cases[] = {
        {"disconnected by the sender's side", [](PPort& out, PMidiInput& in) { out.disconnect(&in); }, reconnect},
        {"disconnected by the receiver's side", [](PPort& out, PMidiInput& in) { in.disconnect(&out); },
         reconnect},
        {"all of the sender's links dropped", [](PPort& out, PMidiInput&) { out.disconnectAll(); }, reconnect},
        {"all of the receiver's links dropped", [](PPort&, PMidiInput& in) { in.disconnectAll(); }, reconnect},
        {"the receiver let go", [](PPort&, PMidiInput& in) { in.setReceiver(nullptr, nullptr); },
         [](PPort&, PMidiInput& in, InFlightReceiver& receiver) { in.setReceiver(&receiver, nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestDevice device(u"Dev");
        InFlightReceiver receiver;
        PPort* out = device.add(new PMultiOutput(&device, "Out"));
        auto* in = device.add(new PMidiInput(&device, "In", &receiver, nullptr, nullptr));
        receiver.input = in;
        ASSERT_TRUE(out->connect(in));
        {
            TalkingPort talker(*out);
            for (int round = 0; round < 100; ++round)
            {
                talker.waitForMoreSends(1);
                c.unlink(*out, *in);
                ASSERT_FALSE(receiver.inFlight.load()) << "round " << round;
                const int calls = receiver.calls.load();
                talker.waitForMoreSends(2);
                ASSERT_EQ(receiver.calls.load(), calls) << "round " << round;
                c.relink(*out, *in, receiver);
            }
        }
        EXPECT_GT(receiver.calls.load(), 0);
    }
}

} // namespace
