#include "base/cmarray.h"
#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "shelltestenvironment.h"
#include "ui/shell/delayedmessage.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/utimer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Counts its "Timer" messages; at the given count it stops its timer and
// ends the message loop.
class TickTarget : public CmObject
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (!message->isNamed("Timer"))
            return 0;
        senders.push_back(static_cast<UTimer*>(message->getObject("Timer")));
        if (static_cast<int>(senders.size()) == stopAt)
        {
            if (stopTimer)
                UTimer::stop(stopTimer);
            PostQuitMessage(0);
        }
        return 1;
    }

    std::vector<UTimer*> senders;
    int stopAt = 3;
    UTimer* stopTimer = nullptr;
};

void runMessageLoop()
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
}

class Receiver : public CmObject
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        names.emplace_back(message->getName());
        return 1;
    }
    std::vector<std::string> names;
};

class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override { useScratchEnvironment(); }

    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
};
} // namespace

TEST_F(TimerTest, ATimerSendsItsTargetTimerMessagesUntilStopped)
{
    TickTarget target;
    auto* timer = new UTimer(&target, 7, 1);
    target.stopTimer = timer; // the target may stop and release its timer in a tick
    ASSERT_TRUE(timer->isRunning());
    EXPECT_EQ(timer->getIdentifier(), 7);
    runMessageLoop();
    ASSERT_EQ(target.senders.size(), 3u);
    for (UTimer* sender : target.senders)
        EXPECT_EQ(sender, timer);
}

TEST_F(TimerTest, CancelRestartAndTargetless)
{
    UTimer silent(nullptr, 0, 1); // ticks without a target do nothing
    TickTarget target;
    UTimer timer(&target, 1, 1);
    EXPECT_TRUE(timer.cancel());
    EXPECT_FALSE(timer.cancel());
    EXPECT_FALSE(timer.isRunning());
    EXPECT_TRUE(timer.restart());
    EXPECT_TRUE(timer.isRunning());
    runMessageLoop();
    EXPECT_EQ(target.senders.size(), 3u);
    EXPECT_TRUE(silent.isRunning());
}

TEST_F(TimerTest, AClonedTimerRunsOnItsOwn)
{
    TickTarget target;
    target.stopAt = 2;
    UTimer source(&target, 3, 1);
    auto* copy = static_cast<UTimer*>(source.clone());
    EXPECT_TRUE(copy->isRunning());
    EXPECT_EQ(copy->getIdentifier(), 3);
    EXPECT_TRUE(source.cancel());
    EXPECT_TRUE(copy->isRunning());
    runMessageLoop();
    ASSERT_EQ(target.senders.size(), 2u);
    EXPECT_EQ(target.senders[0], copy);
    UTimer::stop(copy);
}

TEST_F(TimerTest, ADelayedMessageOfNoDelayArrivesAtTheNextIdleTurnOnce)
{
    UController controller(1, &handler);
    Receiver receiver;
    CmArray owner; // does not count its elements
    auto* delayed = new DelayedMessage(&receiver, 0, new FMessage("Later"), &owner);
    EXPECT_TRUE(owner.contains(delayed));
    delayed->release(); // the creator lets go; the owner still lists it

    // The owner's listing is not a reference: releasing the creator's one
    // cancels the message, which the next idle turn drops undelivered.
    controller.onIdle(false);
    EXPECT_TRUE(receiver.names.empty());
    EXPECT_FALSE(owner.contains(delayed));

    auto* kept = new DelayedMessage(&receiver, 0, new FMessage("Later"), &owner);
    controller.onIdle(false);
    EXPECT_EQ(receiver.names, std::vector<std::string>{"Later"});
    EXPECT_FALSE(owner.contains(kept));
    EXPECT_TRUE(kept->hasFired());
    controller.onIdle(false);
    EXPECT_EQ(receiver.names.size(), 1u);
    kept->release();
}

TEST_F(TimerTest, ADelayedMessageWaitsForItsTime)
{
    UController controller(1, &handler);
    Receiver receiver;
    auto* delayed = new DelayedMessage(&receiver, 60 * 60 * 1000, new FMessage("Later"));
    controller.onIdle(false);
    EXPECT_TRUE(receiver.names.empty());
    EXPECT_FALSE(delayed->hasFired());

    // Released from another thread before it is due: dropped at idle.
    std::thread holder([delayed] { delayed->release(); });
    holder.join();
    controller.onIdle(false);
    EXPECT_TRUE(receiver.names.empty());
}
