#include "simulation/quellbridgemidiresponder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Bytes = sim::QuellbridgeMidiResponder::Bytes;

// Keeps what the responder delivers, on its thread, for the test to wait on.
class Answers
{
public:
    void deliver(const Bytes& message)
    {
        std::lock_guard<std::mutex> guard(lock);
        messages.push_back(message);
        arrived.notify_all();
    }

    // The answers once there are count of them, or what came within 5 s.
    std::vector<Bytes> waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        arrived.wait_for(guard, std::chrono::seconds(5), [&] { return messages.size() >= count; });
        return messages;
    }

private:
    std::mutex lock;
    std::condition_variable arrived; // with lock
    std::vector<Bytes> messages;     // guarded by lock
};

const Bytes kVersionQuery = {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};

bool isVersionReply(const Bytes& message)
{
    return message.size() > 6 && message[0] == 0xF0 && message[3] == 0x21 && message.back() == 0xF7;
}
} // namespace

// A multimedia output hands system exclusive over in pieces: the device
// gets the whole message, and a short message between two messages passes.
TEST(QuellbridgeMidiResponder, PiecesOfAMessageReachTheDeviceAsOneMessage)
{
    Answers answers;
    sim::QuellbridgeMidiResponder responder([&](const Bytes& message) { answers.deliver(message); });
    responder.receive({0x90, 0x3C, 0x40});
    responder.receive({0xF0, 0x7E, 0x7F});
    responder.receive({0x11});
    responder.receive({0x00, 0xF7});

    const std::vector<Bytes> received = answers.waitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(isVersionReply(received[0]));
    Bytes expected = {0x90, 0x3C, 0x40};
    expected.insert(expected.end(), kVersionQuery.begin(), kVersionQuery.end());
    EXPECT_EQ(responder.device().takeReceivedMidi(), expected);
}

// A message that does not end within the limit is dropped whole; one that
// begins after it is taken as usual.
TEST(QuellbridgeMidiResponder, AMessageBeyondTheLimitIsDropped)
{
    Answers answers;
    sim::QuellbridgeMidiResponder responder([&](const Bytes& message) { answers.deliver(message); });
    responder.receive({0xF0, 0x7E, 0x7F, 0x11});
    const Bytes filler(1024, 0x00);
    for (std::size_t sent = 4; sent <= sim::QuellbridgeMidiResponder::kMaxMessage; sent += filler.size())
        responder.receive(filler);
    responder.receive({0xF7});
    responder.receive(kVersionQuery);

    const std::vector<Bytes> received = answers.waitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(isVersionReply(received[0]));
    EXPECT_EQ(responder.device().takeReceivedMidi(), kVersionQuery);
}
