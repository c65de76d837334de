#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/onetimeprocedure.h"
#include "shelltestenvironment.h"
#include "ui/shell/mainthreadrequestrelay.h"
#include "ui/shell/shelldialogs.h"
#include "ui/shell/ucontroller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Alerts and modal runs recorded on the thread that runs them. An alert
// answers the number written after the last '#' of its text.
class RecordingDialogs : public ShellDialogs
{
public:
    std::int32_t runAlert(const char16_t* text, std::int32_t kind, const char16_t* firstButton,
                          const char16_t*, const char16_t*, bool* notAgain) override
    {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        // The flag is up only while an alert is being recorded, so finding it set means a second
        // alert started inside the first.
        EXPECT_FALSE(running) << "alerts overlap";
        running = true;
        const std::u16string shown(text);
        texts.push_back(shown);
        kinds.push_back(kind);
        firstButtons.emplace_back(firstButton ? firstButton : u"");
        if (notAgain)
            *notAgain = true;
        running = false;
        // "thread 2 #203" gives 203. Without a '#', rfind returns npos, adding 1 wraps to 0 and
        // the whole text is parsed; std::stoi throws when no number is found there.
        return std::stoi(std::string(shown.begin() + static_cast<long>(shown.rfind(u'#') + 1), shown.end()));
    }

    void runModal(CmObject* window) override
    {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        modalWindows.push_back(window);
    }

    // Taken when the recorder is constructed, so the fixture must be built on the thread that
    // later serves the requests.
    std::thread::id mainThread = std::this_thread::get_id();
    bool running = false;
    std::vector<std::u16string> texts;
    std::vector<std::int32_t> kinds;
    std::vector<std::u16string> firstButtons;
    std::vector<CmObject*> modalWindows;
};

// Copies char by char without decoding, which is enough for the ASCII texts built here.
std::u16string widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

class RelayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useScratchEnvironment();
        ShellDialogs::install(&dialogs);
    }
    void TearDown() override { ShellDialogs::install(nullptr); }

    // Idle turns on this (the main) thread until the workers are done.
    void serveUntil(const std::atomic<int>& finished, int count)
    {
        // The calling thread has to keep turning here, because a worker waiting for its answer
        // gets it from these idle turns. A worker that never raises the counter keeps the loop
        // going forever.
        while (finished.load() < count)
        {
            controller.onIdle(false);
            std::this_thread::yield();
        }
    }

    // Members are destroyed in reverse order: the controller goes before the handler whose address
    // it was given, and the isolated lists go last.
    OneTimeProcedure::IsolatedLists procedures;
    FakeEventHandler handler;
    UController controller{1, &handler};
    RecordingDialogs dialogs;
};
} // namespace

TEST_F(RelayTest, AlertsOfSeveralThreadsRunOnTheMainThreadInEachThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kAlertsEach = 6;
    std::atomic<int> finished{0};
    // Sized before the workers start, so the outer vector never moves. A worker appends to its own
    // element alone, and the main thread reads them after the joins, so no lock is needed.
    std::vector<std::vector<std::int32_t>> answers(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
    {
        // The index is captured by value because the loop changes t while the workers run.
        workers.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kAlertsEach; ++i)
                {
                    const std::u16string text =
                        widen("thread " + std::to_string(t) + " #" + std::to_string(t * 100 + i));
                    answers[t].push_back(runAlertFromThread(text.c_str()));
                }
                // Raised last, when all answers of this worker are stored.
                ++finished;
            });
    }
    serveUntil(finished, kThreads);
    for (std::thread& worker : workers)
        worker.join();

    // Each worker got its own alerts' answers, in its order.
    for (int t = 0; t < kThreads; ++t)
    {
        std::vector<std::int32_t> expected;
        for (int i = 0; i < kAlertsEach; ++i)
            expected.push_back(t * 100 + i);
        EXPECT_EQ(answers[t], expected) << "thread " << t;
    }
    // The main thread ran them in the order each thread asked.
    ASSERT_EQ(dialogs.texts.size(), static_cast<std::size_t>(kThreads * kAlertsEach));
    // Counts the alerts seen per thread digit, starting at 0 on first use. In "thread 3 #305" the
    // digit is at index 7 and 305 % 100 is 5, so that must be thread 3's sixth alert. How the
    // threads interleave is left open.
    std::map<char16_t, int> next;
    for (const std::u16string& text : dialogs.texts)
    {
        const char16_t thread = text[7];
        const int number =
            std::stoi(std::string(text.begin() + static_cast<long>(text.rfind(u'#') + 1), text.end()));
        EXPECT_EQ(number % 100, next[thread]++);
    }
}

TEST_F(RelayTest, AlertKindsButtonsAndTheNotAgainBox)
{
    std::atomic<int> finished{0};
    std::int32_t plain = -1;
    std::int32_t question = -1;
    bool notAgain = false;
    std::thread worker(
        [&]
        {
            plain = runAlertFromThread(u"plain #1");
            question = runAlertFromThreadWithNotAgain(u"question #2", u"Yes", u"No", nullptr, &notAgain);
            ++finished;
        });
    serveUntil(finished, 1);
    worker.join();

    EXPECT_EQ(plain, 1);
    EXPECT_EQ(question, 2);
    EXPECT_TRUE(notAgain);
    // The plain alert arrives as kind 0 with no first button text, the one with the box as kind 1.
    EXPECT_EQ(dialogs.kinds, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(dialogs.firstButtons, (std::vector<std::u16string>{u"", u"Yes"}));
}

TEST_F(RelayTest, ModalWindowsRunOnTheMainThreadAndNullPostsNothing)
{
    CmObject window;
    std::atomic<int> finished{0};
    std::thread worker(
        [&]
        {
            runModalFromThread(nullptr);
            // Checked before the real window is posted, while a message left by the null call
            // would still be the one to find.
            EXPECT_FALSE(FMessenger::instance()->isPending(nullptr, nullptr));
            runModalFromThread(&window);
            ++finished;
        });
    serveUntil(finished, 1);
    worker.join();
    EXPECT_EQ(dialogs.modalWindows, std::vector<CmObject*>{&window});
}

TEST_F(RelayTest, OnTheMainThreadTheRequestRunsAtOnce)
{
    // No idle turn is served in this test, so the call has to finish by itself on this thread.
    EXPECT_EQ(runAlertFromThread(u"main #5"), 5);
    runModalFromThread(&controller);
    EXPECT_EQ(dialogs.texts.size(), 1u);
    EXPECT_EQ(dialogs.modalWindows.size(), 1u);
}

TEST_F(RelayTest, OtherMessagesAreNotHandled)
{
    MainThreadRequestRelay relay;
    FMessage other("somethingElse");
    EXPECT_EQ(relay.receiveMessage(&other), 0);
    FMessage alert("alert"); // without a request nothing runs, the waiter is still released
    EXPECT_EQ(relay.receiveMessage(&alert), 1);
    // Called after the alert message was received: this thread is the only one here, so nobody
    // else could release the wait. With no request run, the result is 0.
    EXPECT_EQ(relay.waitForResult(), 0);
    EXPECT_TRUE(dialogs.texts.empty());
}
