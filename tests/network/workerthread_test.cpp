/*
 * Tests the order, ownership and stopping of jobs on a single worker thread, on one whose jobs may
 * have owners, and on a pool of workers. The jobs block on events, called gates, so a test can
 * hold a worker busy while it arranges the queue. What happened is then read from a journal of
 * entries or from counters. Most steps first wait until the running job has left the queue,
 * because the expected order holds only from then on. The workers themselves are made with new and
 * not deleted here: stop() is the last call on each.
 */
#include "base/fsyncevent.h"
#include "base/funknown.h"
#include "network/multiworkerpool.h"
#include "network/workerthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Notes the order jobs ran in; a job may wait for a gate first.
struct Journal
{
    // Called from the worker's thread and, when jobs are cancelled or discarded, possibly from the
    // test's, hence the mutex. get() returns a copy, so a test can compare it while jobs go on
    // writing.
    void note(const std::string& what)
    {
        std::lock_guard<std::mutex> guard(mutex);
        entries.push_back(what);
    }
    std::vector<std::string> get()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return entries;
    }
    std::mutex mutex;
    std::vector<std::string> entries;
};

// Leaves one entry for running, one for being destroyed and one for being cancelled. Once
// accepted, a job is the worker's to destroy; a refused one stays with the test. The journal and
// the gate are only referred to and must outlive the job.
class NotingJob final : public IWorkerJob
{
public:
    NotingJob(Journal& journal, std::string name, FSyncEvent* gate = nullptr)
        : journal(journal), name(std::move(name)), gate(gate)
    {
    }
    void run(std::int32_t) override
    {
        // The wait comes before the entry, so a gated job's name appears only after the gate was
        // opened.
        if (gate)
            gate->wait();
        journal.note(name);
    }
    void destroy() override
    {
        journal.note("destroy " + name);
        delete this;
    }
    // Only makes an entry and does not open the gate: a cancelled job that is already running
    // still waits for the test's signal.
    void cancel() override { journal.note("cancel " + name); }

private:
    Journal& journal;
    std::string name;
    FSyncEvent* gate;
};

// Looks up to 500 times, 10 ms apart, so a condition that never comes true fails after about five
// seconds instead of hanging.
bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A counted owner for the per-owner rules.
class Owner : public FUnknown
{
public:
    std::int32_t queryInterface(const FUID&, void**) override { return E_NOINTERFACE; }
    std::uint32_t addRef() override { return ++count; }
    // Never deletes, since owners live on the test's stack. The count starts at 1, so 2 means that
    // a queue holds one reference.
    std::uint32_t release() override { return --count; }
    std::atomic<std::uint32_t> count{1};
};

TEST(WorkerThread, RunsJobsInArrivalOrderAndAnUrgentJobFirst)
{
    Journal journal;
    FSyncEvent gate;
    auto* worker = new WorkerThread("Test Worker", 0);
    // The thread is made by the first job, not by the constructor.
    EXPECT_FALSE(worker->hasThread());
    ASSERT_TRUE(worker->addJob(new NotingJob(journal, "first", &gate), 0));
    EXPECT_TRUE(worker->hasThread());
    // The first job must have left the queue and be held at its gate; otherwise the urgent job
    // could run before it.
    ASSERT_TRUE(waitFor([&] { return worker->getQueuedJobCount() == 0; }));
    ASSERT_TRUE(worker->addJob(new NotingJob(journal, "second"), 0));
    ASSERT_TRUE(worker->addJob(new NotingJob(journal, "third"), 0));
    ASSERT_TRUE(worker->addUrgentJob(new NotingJob(journal, "urgent"), 0));
    gate.signal();
    // Four jobs with two entries each, one for running and one for being destroyed.
    ASSERT_TRUE(waitFor([&] { return journal.get().size() == 8; }));
    const std::vector<std::string> expected = {"first", "destroy first", "urgent", "destroy urgent",
                                               "second", "destroy second", "third", "destroy third"};
    EXPECT_EQ(journal.get(), expected);
    worker->stop();
}

TEST(WorkerThread, StopCancelsTheRunningJobAndDiscardsTheWaitingOnes)
{
    Journal journal;
    FSyncEvent gate;
    auto* worker = new WorkerThread(nullptr, 0);
    ASSERT_TRUE(worker->addJob(new NotingJob(journal, "running", &gate), 0));
    ASSERT_TRUE(worker->addJob(new NotingJob(journal, "waiting"), 0));
    // One job left in the queue means the other has been taken and is blocked at the gate.
    ASSERT_TRUE(waitFor([&] { return worker->getQueuedJobCount() == 1; }));
    // Opens the gate from another thread while stop() is at work. The delay gives stop() time to
    // cancel both jobs first, which is why "running" comes after the cancel entries.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.signal();
    });
    worker->stop();
    opener.join();
    // Read right after stop() without further waiting, so the last entry also shows that stop()
    // waited for the running job to end.
    const std::vector<std::string> entries = journal.get();
    const std::vector<std::string> expected = {"cancel running", "cancel waiting", "destroy waiting", "running",
                                               "destroy running"};
    EXPECT_EQ(entries, expected);
}

TEST(WorkerThread, AWorkerThatNeverGotAJobStopsAtOnceAndAPausedOneWakes)
{
    (new WorkerThread)->stop();
    Journal journal;
    auto* worker = new WorkerThread;
    ASSERT_TRUE(worker->addJob(new NotingJob(journal, "one"), 0));
    ASSERT_TRUE(waitFor([&] { return journal.get().size() == 2; }));
    worker->pause();
    ASSERT_TRUE(worker->addJob(new NotingJob(journal, "held"), 0));
    // A plain pause, as there is nothing to wait for when the held job must not run; the count
    // stays at the two entries of the first job.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(journal.get().size(), 2u);
    worker->resume();
    ASSERT_TRUE(waitFor([&] { return journal.get().size() == 4; }));
    // Paused again on purpose, so that stop() has to end a worker that is waiting to be resumed.
    worker->pause();
    worker->stop();
}

TEST(PreferWorkerThread, AnOwnerHasOneWaitingJobAndPreferMovesItFirst)
{
    Journal journal;
    FSyncEvent gate;
    Owner first;
    Owner second;
    Owner third;
    auto* worker = new PreferWorkerThread;
    ASSERT_TRUE(worker->addJob(new NotingJob(journal, "running", &gate), 0));
    ASSERT_TRUE(waitFor([&] { return worker->getQueuedJobCount() == 0; }));
    ASSERT_TRUE(worker->addJobFor(new NotingJob(journal, "first"), &first, 0));
    ASSERT_TRUE(worker->addJobFor(new NotingJob(journal, "second"), &second, 0));
    ASSERT_TRUE(worker->addJobFor(new NotingJob(journal, "third"), &third, 0));
    // The second owner already has a job waiting, so this one is refused. The test deletes it
    // directly, because destroy() would add an entry to the journal.
    auto* refused = new NotingJob(journal, "refused");
    EXPECT_FALSE(worker->addJobFor(refused, &second, 0));
    delete refused;
    EXPECT_EQ(second.count, 2u);
    // Moves the third owner's job to the front and leaves the others in order: third, first,
    // second.
    EXPECT_TRUE(worker->prefer(&third));
    EXPECT_FALSE(worker->prefer(nullptr));
    gate.signal();
    ASSERT_TRUE(waitFor([&] { return journal.get().size() == 8; }));
    const std::vector<std::string> expected = {"running", "destroy running", "third", "destroy third",
                                               "first",   "destroy first",   "second", "destroy second"};
    EXPECT_EQ(journal.get(), expected);
    // Waited for rather than checked at once, because a reference may be released after the job's
    // last entry was written.
    EXPECT_TRUE(waitFor([&] { return first.count == 1 && second.count == 1 && third.count == 1; }));
    worker->stop();
}

TEST(PreferWorkerThread, ClearJobsDiscardsTheWaitingJobsAndReleasesTheirOwners)
{
    Journal journal;
    FSyncEvent gate;
    Owner owner;
    auto* worker = new PreferWorkerThread("Test Prefer");
    ASSERT_TRUE(worker->addJob(new NotingJob(journal, "running", &gate), 0));
    ASSERT_TRUE(waitFor([&] { return worker->getQueuedJobCount() == 0; }));
    ASSERT_TRUE(worker->addJobFor(new NotingJob(journal, "waiting"), &owner, 0));
    worker->clearJobs();
    // The owner is released by the time clearJobs() returns, while the running job is still
    // blocked at its gate.
    EXPECT_EQ(owner.count, 1u);
    gate.signal();
    // Three entries come from clearing: the running job is cancelled, the waiting one cancelled
    // and destroyed. The last two follow once the gate is open.
    ASSERT_TRUE(waitFor([&] { return journal.get().size() == 5; }));
    const std::vector<std::string> expected = {"cancel running", "cancel waiting", "destroy waiting", "running",
                                               "destroy running"};
    EXPECT_EQ(journal.get(), expected);
    worker->stop();
}

// A pool job that waits for a gate and counts.
class GateJob final : public IPoolJob
{
public:
    // The gate and both counters are references, so they are declared ahead of the pool in the
    // tests and outlive its jobs.
    GateJob(FSyncEvent& gate, std::atomic<int>& ran, std::atomic<int>& finished)
        : gate(gate), ran(ran), finished(finished)
    {
    }
    void run(std::int32_t) override
    {
        gate.wait();
        ++ran;
    }
    void finish() override
    {
        // Counts jobs that the pool is done with, whether or not they ran; comparing it with ran
        // tells the two apart.
        ++finished;
        delete this;
    }
    // Opens the job's own gate, so a cancelled job that is blocked in run() can end. Without this
    // the pool's destructor would wait forever.
    void cancel() override { gate.signal(); }

private:
    FSyncEvent& gate;
    std::atomic<int>& ran;
    std::atomic<int>& finished;
};

TEST(MultiWorkerPool, StartsWorkersUpToTheMaximumAndTheRestWait)
{
    std::atomic<int> ran{0};
    std::atomic<int> finished{0};
    std::vector<std::unique_ptr<FSyncEvent>> gates;
    {
        MultiWorkerPool pool(10, 2);
        for (int i = 0; i < 11; ++i)
        {
            // Each job has a gate of its own, so the test can let a chosen one through.
            gates.push_back(std::make_unique<FSyncEvent>());
            ASSERT_TRUE(pool.addJob(new GateJob(*gates.back(), ran, finished), i));
        }
        EXPECT_EQ(pool.getWorkerCount(), 10);
        // Ten jobs occupy the ten workers and the eleventh waits. Opening gate 0 frees a worker
        // for it, and opening gate 10 then lets it finish, which makes two runs.
        ASSERT_TRUE(waitFor([&] { return pool.getQueuedJobCount() == 1; }));
        gates[0]->signal();
        ASSERT_TRUE(waitFor([&] { return pool.getQueuedJobCount() == 0; }));
        gates[10]->signal();
        ASSERT_TRUE(waitFor([&] { return ran == 2; }));
        // The destructor cancels the jobs still running and waits for them.
    }
    // Two jobs ended through their gates and the other nine through the destructor, 11 in all.
    EXPECT_EQ(finished, 11);
}

TEST(MultiWorkerPool, AnOwnerHasOneWaitingJobAtATime)
{
    std::atomic<int> ran{0};
    std::atomic<int> finished{0};
    FSyncEvent busy;
    FSyncEvent owned;
    Owner owner;
    {
        MultiWorkerPool pool(1, 2);
        ASSERT_TRUE(pool.addJob(new GateJob(busy, ran, finished), 0));
        // The only worker must be busy first, so that the owned job stays in the queue.
        ASSERT_TRUE(waitFor([&] { return pool.getQueuedJobCount() == 0; }));
        ASSERT_TRUE(pool.addJob(new GateJob(owned, ran, finished), 0, &owner));
        EXPECT_EQ(owner.count, 2u);
        auto* refused = new GateJob(owned, ran, finished);
        EXPECT_FALSE(pool.addJob(refused, 0, &owner));
        delete refused;
        // The waiting job is finished without having run and its owner released. The refused job
        // was deleted directly and is not counted, so finished is 1.
        EXPECT_TRUE(pool.removeJob(&owner));
        EXPECT_EQ(owner.count, 1u);
        EXPECT_EQ(finished, 1);
        busy.signal();
    }
}

TEST(MultiWorkerPool, AnIdleWorkerEndsAndTheNextJobMakesANewOne)
{
    std::atomic<int> ran{0};
    std::atomic<int> finished{0};
    FSyncEvent gate;
    MultiWorkerPool pool(4, 2);
    pool.setIdleTimeout(50);
    // Signalled before the job exists, so the test relies on the event keeping a signal until
    // something waits for it.
    gate.signal();
    ASSERT_TRUE(pool.addJob(new GateJob(gate, ran, finished), 0));
    ASSERT_TRUE(waitFor([&] { return ran == 1; }));
    // With no further job the worker ends after the idle time, and the count returns to zero.
    ASSERT_TRUE(waitFor([&] { return pool.getWorkerCount() == 0; }));
    gate.signal();
    ASSERT_TRUE(pool.addJob(new GateJob(gate, ran, finished), 0));
    // The new worker is counted as soon as addJob() returns, before the job need have run.
    EXPECT_EQ(pool.getWorkerCount(), 1);
    ASSERT_TRUE(waitFor([&] { return ran == 2; }));
}

} // namespace
