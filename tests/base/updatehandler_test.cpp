/*
 * Checks how UpdateHandler passes changes of an object on to its dependents, at once or from a
 * queue. Subject stands for the observed object and Recorder for a dependent whose action can
 * change the handler's state in the middle of a notification. Other helpers vary the identity an
 * object reports, since dependents are kept per identity and not per pointer. The fixture installs
 * a new handler for each test, and changed() and deferChanged() on an object end up there. The
 * last tests use several threads, with Gate to force an order and Counter to count without a
 * shared log.
 */
#include "base/updatehandler.h"

#include "base/sharedref.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// An observed object that counts its afterUpdate calls and can announce its
// own destruction.
class Subject : public FObject
{
public:
    DECLARE_CLASS_NAMES(Subject, FObject)

    Subject() = default;
    // The flag belongs to the test and must outlive the subject, because the destructor writes to
    // it.
    explicit Subject(bool* destroyed) : destroyed(destroyed) {}
    ~Subject() override
    {
        // The announcement is made first, while the Subject part still exists and dependents can
        // be given the object. The flag is set last, so a true value means the announcement is
        // over.
        if (announceDestruction)
            changed(kMessageDestroyed);
        if (destroyed)
            *destroyed = true;
    }

    void afterUpdate() override { ++afterUpdates; }

    // Atomic because the threaded test notifies one subject from several threads at once.
    std::atomic<int> afterUpdates{0};
    bool announceDestruction = false;
    bool* destroyed = nullptr;
};

// Holds the object as a bare pointer without a reference, so an event can still be compared after
// the object is gone, but the pointer must not be followed then.
struct Event
{
    std::string dependent;
    FUnknown* object;
    std::int32_t message;

    bool operator==(const Event&) const = default;
};

// A dependent that logs each notification and then runs an optional action.
class Recorder : public FObject
{
public:
    // Recorders that share a log leave one common sequence in it, which is how the tests see the
    // order between dependents. The log must outlive them, and it has no lock, so recorders
    // notified at the same time on different threads need separate logs.
    Recorder(std::string name, std::vector<Event>& log) : name(std::move(name)), log(log) {}

    void notifyChanged(FUnknown* object, std::int32_t message) override
    {
        // Logged before the action runs, so that events caused by the action come behind this one.
        log.push_back({name, object, message});
        if (action)
            action(object, message);
    }

    std::string name;
    std::vector<Event>& log;
    std::function<void(FUnknown*, std::int32_t)> action;
};

// A dependent for the threaded tests: counts without a shared log.
class Counter : public FObject
{
public:
    // Tells the two kinds of delivery apart by the message number alone: below 1000 counts as
    // immediate, 1000 and above as deferred. A test using it must choose its messages accordingly.
    void notifyChanged(FUnknown*, std::int32_t message) override
    {
        if (message < kDeferredBase)
            ++immediate;
        else
            ++deferred;
    }

    static constexpr std::int32_t kDeferredBase = 1000;
    std::atomic<int> immediate{0};
    std::atomic<int> deferred{0};
};

// A second interface, so that one object can be reached through two pointers.
class IExtra : public FUnknown
{
public:
    static constexpr FUID iid{0x6A1D0C3E, 0x2B8F4A57, 0x9E11C0D4, 0x5F7A3B62};
};

// FObject and IExtra each bring their own FUnknown, so one object has two different FUnknown
// addresses. A cast to FUnknown must name the path, as in static_cast<FObject*>.
class TwoFaced : public FObject, public IExtra
{
public:
    // Answers IExtra itself and leaves the rest to FObject. A request for FUnknown therefore gives
    // the FObject side whichever pointer it came through, and that common answer is the identity.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IExtra::iid)
        {
            // The pointer handed out carries a reference that the receiver has to release.
            addRef();
            *obj = static_cast<IExtra*>(this);
            return S_OK;
        }
        return FObject::queryInterface(iid, obj);
    }
    // Both bases declare the counting methods. Forwarding them to FObject keeps one count,
    // whichever interface the call comes through.
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }
};

// A wrapper whose identity is the object it wraps (as a delegating unknown's
// is): its changes are the wrapped object's.
class Wrapper : public FObject
{
public:
    // Takes no reference, so the wrapped object must outlive the wrapper.
    explicit Wrapper(FObject* inner) : inner(inner) {}
    // The answer and the reference it carries belong to the wrapped object, so asking the wrapper
    // for its identity yields that of inner.
    std::int32_t queryInterface(const FUID& iid, void** obj) override { return inner->queryInterface(iid, obj); }
    void afterUpdate() override { ++afterUpdates; }

    FObject* inner;
    int afterUpdates = 0;
};

// An interface pointer that answers no interface at all, not even FUnknown.
class Faceless : public FUnknown
{
public:
    // Clears the output before failing, so that a caller never reads an unset pointer.
    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    // The count is constant because the object lives on the stack of a test and must not delete
    // itself.
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
};

// A one-shot signal between threads.
class Gate
{
public:
    // The gate stays open once opened, so a wait() that comes later returns at once and it doesn't
    // matter which thread arrives first.
    void open()
    {
        std::lock_guard<std::mutex> guard(mutex);
        isOpen = true;
        condition.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> guard(mutex);
        // The condition is checked under the lock before sleeping and after each wake-up, which
        // covers both an earlier open() and a spurious wake-up.
        condition.wait(guard, [this] { return isOpen; });
    }

private:
    std::mutex mutex;
    std::condition_variable condition;
    bool isOpen = false;
};

// Owns one reference to the handler. A test that releases the handler itself has to put a new one
// in place, since TearDown releases whatever the member holds.
class UpdateHandlerTest : public ::testing::Test
{
protected:
    // Creating the handler is enough to install it as the one that FObject uses.
    void SetUp() override { handler = new UpdateHandler; }
    void TearDown() override { handler->release(); }

    // Null stands for all objects: everything queued is delivered, not the changes of a single
    // object.
    void flush() { handler->deliverDeferred(nullptr); }

    UpdateHandler* handler = nullptr;
    std::vector<Event> log;
};

} // namespace

TEST_F(UpdateHandlerTest, InstallsItselfAndAnswersBothInterfaces)
{
    EXPECT_EQ(FObject::getUpdateHandler(), static_cast<IUpdateHandler*>(handler));

    QueryPtr<IUpdateHandler> updates(static_cast<FObject*>(handler));
    QueryPtr<IUpdateManager> manager(static_cast<FObject*>(handler));
    // The casts are needed for the comparison, as the two interfaces are separate bases of the
    // handler and may lie at different addresses.
    EXPECT_EQ(updates.get(), static_cast<IUpdateHandler*>(handler));
    EXPECT_EQ(manager.get(), static_cast<IUpdateManager*>(handler));

    auto* second = new UpdateHandler;
    second->release(); // a handler that is no longer installed leaves the current one alone
    handler->release();
    EXPECT_EQ(FObject::getUpdateHandler(), nullptr);
    handler = new UpdateHandler;
}

TEST_F(UpdateHandlerTest, RefusesNullArgumentsAndObjectsWithoutIdentity)
{
    Subject subject;
    Recorder dependent("d", log);
    Faceless faceless;
    // The result 1 means that nothing was done, whereas 0 is what the other tests expect from a
    // call that found something to do.
    EXPECT_EQ(handler->addDependent(nullptr, &dependent), 1);
    EXPECT_EQ(handler->addDependent(&subject, nullptr), 1);
    EXPECT_EQ(handler->addDependent(&faceless, &dependent), 1);
    EXPECT_EQ(handler->removeDependent(nullptr, nullptr), 1);
    EXPECT_EQ(handler->removeDependent(&faceless, &dependent), 1);
    EXPECT_EQ(handler->notifyNow(&faceless, 1), 1);
    EXPECT_EQ(handler->notifyDeferred(&faceless, 1), 1);
    EXPECT_EQ(handler->cancelPending(&faceless), 1);
    EXPECT_EQ(handler->deliverDeferred(&faceless), 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(UpdateHandlerTest, NotifiesInOrderOfAdditionAndAgainForADuplicate)
{
    Subject subject;
    Recorder first("first", log), second("second", log);
    // A second addition of the same dependent is kept as a further entry, not merged with the
    // first, so first is called before and after second.
    subject.addDependent(&first);
    subject.addDependent(&second);
    subject.addDependent(&first);

    EXPECT_EQ(handler->notifyNow(&subject, 7), 0);
    FUnknown* identity = static_cast<FObject*>(&subject);
    EXPECT_EQ(log,
              (std::vector<Event>{{"first", identity, 7}, {"second", identity, 7}, {"first", identity, 7}}));
    // Three notifications went out, but afterUpdate belongs to the change and not to the
    // dependents, so it ran once.
    EXPECT_EQ(subject.afterUpdates, 1);
}

TEST_F(UpdateHandlerTest, AfterUpdateFollowsEveryChangeButTheDestructionMessage)
{
    struct Case
    {
        bool withDependent;
        std::int32_t message;
        std::int32_t result;
        int afterUpdates;
        size_t notified;
    };
    // Reads as dependent, message, result, afterUpdate calls, log entries. The second row, for
    // example, notifies its dependent of the destruction and returns 0, yet leaves afterUpdate
    // out.
    const Case cases[] = {
        {true, 1, 0, 1, 1},
        {true, kMessageDestroyed, 0, 0, 1},
        {false, 1, 1, 1, 0}, // no dependents: still afterUpdate, result 1
        {false, kMessageDestroyed, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        log.clear();
        Subject subject;
        Recorder dependent("d", log);
        if (c.withDependent)
            subject.addDependent(&dependent);
        EXPECT_EQ(handler->notifyNow(&subject, c.message), c.result);
        EXPECT_EQ(subject.afterUpdates, c.afterUpdates);
        EXPECT_EQ(log.size(), c.notified);
        subject.removeDependent(&dependent);
    }
}

TEST_F(UpdateHandlerTest, DeferredChangesAreQueuedOncePerObjectAndMessage)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, std::int32_t>> deferred; // subject index, message
        std::vector<std::pair<int, std::int32_t>> delivered;
    };
    // In the interleaved case the third change repeats the first, object 0 with message 5, and is
    // dropped. The other three arrive in the order in which they were first queued.
    const Case cases[] = {
        {"same twice", {{0, 5}, {0, 5}}, {{0, 5}}},
        {"two messages", {{0, 5}, {0, 6}}, {{0, 5}, {0, 6}}},
        {"interleaved", {{0, 5}, {1, 5}, {0, 5}, {1, 6}}, {{0, 5}, {1, 5}, {1, 6}}},
    };
    for (const Case& c : cases)
    {
        log.clear();
        // New subjects for each case, so no queued change or dependent is carried over from the
        // case before.
        Subject subjects[2];
        Recorder dependent("d", log);
        for (Subject& subject : subjects)
            subject.addDependent(&dependent);
        for (auto [index, message] : c.deferred)
            subjects[index].deferChanged(message);
        EXPECT_TRUE(log.empty()) << c.name;

        flush();
        std::vector<Event> expected;
        for (auto [index, message] : c.delivered)
            expected.push_back({"d", static_cast<FObject*>(&subjects[index]), message});
        EXPECT_EQ(log, expected) << c.name;

        log.clear();
        // A second flush finds nothing, as delivery takes a change out of the queue.
        flush();
        EXPECT_TRUE(log.empty()) << c.name;
        for (Subject& subject : subjects)
            subject.removeDependent(&dependent);
    }
}

TEST_F(UpdateHandlerTest, DeferringWithoutDependentsCallsAfterUpdateAtOnce)
{
    Subject subject;
    // With nobody to tell there is no reason to wait: afterUpdate runs inside this call, and a
    // dependent added later hears nothing of the change.
    subject.deferChanged(3);
    EXPECT_EQ(subject.afterUpdates, 1);

    Recorder late("late", log);
    subject.addDependent(&late);
    flush();
    EXPECT_TRUE(log.empty()); // nothing was queued
    EXPECT_EQ(subject.afterUpdates, 1);
    subject.removeDependent(&late);
}

TEST_F(UpdateHandlerTest, OneObjectThroughTwoInterfacePointersHasOneSetOfDependents)
{
    auto* object = new TwoFaced;
    Recorder dependent("d", log);
    IExtra* extra = static_cast<IExtra*>(object);
    // Registered through the IExtra pointer and notified through the FObject pointer. Both must
    // lead to the same set of dependents, and the logged object is the identity, not the pointer
    // that was passed in.
    EXPECT_EQ(handler->addDependent(extra, &dependent), 0);

    EXPECT_EQ(handler->notifyNow(static_cast<FObject*>(object), 4), 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].object, static_cast<FUnknown*>(static_cast<FObject*>(object)));

    EXPECT_EQ(handler->removeDependent(static_cast<FObject*>(object), &dependent), 0);
    // The removal came through the other pointer, so result 1 shows that no second set was left
    // under IExtra.
    EXPECT_EQ(handler->notifyNow(extra, 4), 1);
    EXPECT_EQ(log.size(), 1u);
    object->release();
}

TEST_F(UpdateHandlerTest, ChangeOfAWrapperReachesTheWrappedObjectsDependentsAndAfterUpdate)
{
    Subject inner;
    Wrapper wrapper(&inner);
    Recorder dependent("d", log);
    inner.addDependent(&dependent);

    // The call is made on the wrapper, but the handler asks for the identity and gets inner.
    // Dependents and afterUpdate are both taken from there, and the wrapper's own afterUpdate
    // stays unused.
    wrapper.changed(6);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], (Event{"d", static_cast<FObject*>(&inner), 6}));
    EXPECT_EQ(inner.afterUpdates, 1);
    EXPECT_EQ(wrapper.afterUpdates, 0);
    inner.removeDependent(&dependent);
}

TEST_F(UpdateHandlerTest, DependentRemovedDuringANotificationIsNotCalled)
{
    Subject subject;
    Recorder first("first", log), second("second", log), third("third", log);
    subject.addDependent(&first);
    subject.addDependent(&second);
    subject.addDependent(&third);
    // Removes second while it is still waiting for its turn in the same notification. It must be
    // skipped without third losing its call.
    first.action = [&](FUnknown*, std::int32_t) { subject.removeDependent(&second); };

    subject.changed(1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].dependent, "first");
    EXPECT_EQ(log[1].dependent, "third");

    // The form without an object reaches the running notifications too.
    log.clear();
    // Second is already gone, so first and third are left. With null for the object, third is
    // removed from every object and from the notification in progress.
    first.action = [&](FUnknown*, std::int32_t) { handler->removeDependent(nullptr, &third); };
    subject.changed(2);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].dependent, "first");
    subject.removeDependent(&first);
}

TEST_F(UpdateHandlerTest, DependentMayRemoveItselfAndOthersMayBeAddedDuringANotification)
{
    Subject subject;
    Recorder once("once", log), added("added", log);
    // The first change reaches once, which replaces itself with added. The log must then hold once
    // with message 1 and added with message 2; an added entry with message 1 would mean that the
    // running notification picked up the new dependent.
    once.action = [&](FUnknown*, std::int32_t)
    {
        subject.removeDependent(&once);
        subject.addDependent(&added); // heard from the next change on
    };
    subject.addDependent(&once);

    subject.changed(1);
    subject.changed(2);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], (Event{"once", static_cast<FObject*>(&subject), 1}));
    EXPECT_EQ(log[1], (Event{"added", static_cast<FObject*>(&subject), 2}));
    subject.removeDependent(&added);
}

TEST_F(UpdateHandlerTest, ObjectReleasedDuringItsOwnNotificationLivesUntilItEnds)
{
    bool destroyed = false;
    auto* subject = new Subject(&destroyed);
    Recorder owner("owner", log), later("later", log);
    owner.action = [&](FUnknown*, std::int32_t)
    {
        // The dependent goes first, while the test's reference still keeps the subject alive for
        // certain.
        subject->removeDependent(&owner);
        subject->release(); // the owner's (only) reference
        EXPECT_FALSE(destroyed);
    };
    later.action = [&](FUnknown* object, std::int32_t)
    {
        // Still a valid object for the dependents after the owner let go.
        QueryPtr<FObject> alive(object);
        // A failure here leaves just this action, since ASSERT_TRUE returns from the lambda and
        // not from the test.
        ASSERT_TRUE(alive);
        EXPECT_TRUE(alive->isA("Subject"));
        // This must happen during the notification, because the subject is deleted when it ends
        // and can't be used for removal afterwards.
        subject->removeDependent(&later);
    };
    subject->addDependent(&owner);
    subject->addDependent(&later);

    subject->changed(9);
    // From here on the subject pointer dangles; just the flag and the log may be read.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(UpdateHandlerTest, AnObjectNotifiedAsItsOwnIdentityIsHeldWhileItsDependentsAreCalled)
{
    // No reference of the caller's is held here: the handler takes its own
    // while dependents run, so afterUpdate still finds the object alive.
    bool destroyed = false;
    auto* subject = new Subject(&destroyed);
    Recorder owner("owner", log);
    owner.action = [&](FUnknown*, std::int32_t)
    {
        subject->removeDependent(&owner);
        subject->release(); // the only reference
        EXPECT_FALSE(destroyed);
    };
    subject->addDependent(&owner);
    // Taken before the call, as the subject is deleted by the time the event is compared. Merely
    // the address is needed then.
    FUnknown* const identity = static_cast<FObject*>(subject);
    // This entry takes the object as its own identity, whereas changed() in the test before takes
    // the usual path. The object must survive its last release in both.
    EXPECT_EQ(handler->notifyOwnIdentityNow(subject, 3), 0);
    EXPECT_TRUE(destroyed);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], (Event{"owner", identity, 3}));

    // Unwatched: only afterUpdate, and not for the destruction message.
    Subject quiet;
    // The result is 1 as with notifyNow for an object without dependents, and the second call
    // leaves the afterUpdate count at 1.
    EXPECT_EQ(handler->notifyOwnIdentityNow(&quiet, 4), 1);
    EXPECT_EQ(quiet.afterUpdates, 1);
    EXPECT_EQ(handler->notifyOwnIdentityNow(&quiet, kMessageDestroyed), 1);
    EXPECT_EQ(quiet.afterUpdates, 1);
}

TEST_F(UpdateHandlerTest, AChangeReachesNobodyOnlyWhileNoDependentCouldHearIt)
{
    Subject subject;
    Recorder watcher("watcher", log);
    // A static question about one object, usable without a handler pointer. The answer must turn
    // with the addition and turn back with the removal.
    EXPECT_TRUE(UpdateHandler::reachesNobody(&subject));
    subject.addDependent(&watcher);
    EXPECT_FALSE(UpdateHandler::reachesNobody(&subject));
    subject.removeDependent(&watcher);
    EXPECT_TRUE(UpdateHandler::reachesNobody(&subject));

    // Without a handler a change only calls afterUpdate; once the handler is
    // back, its dependents count again.
    subject.addDependent(&watcher);
    FObject::setUpdateHandler(nullptr);
    EXPECT_TRUE(UpdateHandler::reachesNobody(&subject));
    // The handler kept its dependents while it was not installed, so the watcher added earlier
    // counts again without being added anew.
    FObject::setUpdateHandler(handler);
    EXPECT_FALSE(UpdateHandler::reachesNobody(&subject));
    subject.removeDependent(&watcher);

    // A handler that goes leaves no stale counts behind.
    handler->release();
    EXPECT_TRUE(UpdateHandler::reachesNobody(&subject));
    handler = new UpdateHandler;
}

TEST_F(UpdateHandlerTest, DestructionAnnouncementReachesDependentsWithoutAfterUpdate)
{
    bool destroyed = false;
    auto* subject = new Subject(&destroyed);
    subject->announceDestruction = true;
    Recorder watcher("watcher", log);
    // Removes itself through the pointer it was handed, which shows that the object is still
    // recognised while its destructor runs.
    watcher.action = [&](FUnknown* object, std::int32_t message)
    {
        if (message == kMessageDestroyed)
            handler->removeDependent(object, &watcher);
    };
    subject->addDependent(&watcher);
    FUnknown* identity = static_cast<FObject*>(subject);

    // Drops the last reference; the destructor then announces itself through
    // changed(kMessageDestroyed).
    subject->release();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(log, (std::vector<Event>{{"watcher", identity, kMessageDestroyed}}));
}

TEST_F(UpdateHandlerTest, ChangeOfAnObjectBeingNotifiedWaitsForTheNextFlush)
{
    Subject subject;
    Recorder dependent("d", log);
    dependent.action = [&](FUnknown*, std::int32_t message)
    {
        // Reacts to message 1 alone. Delivering message 2 later runs this action again, and
        // without the test it would queue a further change.
        if (message == 1)
        {
            subject.deferChanged(2);
            flush(); // reaches the change while the notification still runs
        }
    };
    subject.addDependent(&dependent);

    subject.changed(1);
    // The inner flush ran while the subject was being notified, so it left message 2 in the queue.
    // Message 1 is the single entry until the next flush.
    ASSERT_EQ(log.size(), 1u);
    flush();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].message, 2);
    subject.removeDependent(&dependent);
}

TEST_F(UpdateHandlerTest, ChangesDeferredDuringAFlushAreDeliveredByTheSameFlush)
{
    Subject a, b;
    Recorder dependent("d", log);
    dependent.action = [&](FUnknown* object, std::int32_t)
    {
        // A change of b queues nothing more, so the chain ends after two deliveries: a with 1,
        // then b with 8.
        if (object == static_cast<FObject*>(&a))
            b.deferChanged(8);
    };
    a.addDependent(&dependent);
    b.addDependent(&dependent);

    a.deferChanged(1);
    flush();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], (Event{"d", static_cast<FObject*>(&b), 8}));
    a.removeDependent(&dependent);
    b.removeDependent(&dependent);
}

TEST_F(UpdateHandlerTest, RemovingTheLastDependentDropsQueuedChanges)
{
    Subject subject;
    Recorder first("first", log), second("second", log);
    subject.addDependent(&first);
    subject.addDependent(&second);
    subject.deferChanged(1);

    subject.removeDependent(&first); // one of several: the change stays
    flush();
    // First was removed after the change had been queued and gets nothing: the dependents are
    // those present at delivery, not at the time of deferring.
    EXPECT_EQ(log, (std::vector<Event>{{"second", static_cast<FObject*>(&subject), 1}}));

    log.clear();
    subject.deferChanged(2);
    subject.removeDependent(&second); // the last one: the change goes
    // Adding the dependent again doesn't bring the dropped change back, which is what the empty
    // log after the flush shows.
    subject.addDependent(&second);
    flush();
    EXPECT_TRUE(log.empty());

    subject.deferChanged(3);
    // Null for the dependent clears the whole set of this object, and with it the queued message
    // 3.
    handler->removeDependent(&subject, nullptr); // all dependents of the object
    subject.addDependent(&second);
    flush();
    EXPECT_TRUE(log.empty());
    subject.removeDependent(&second);
}

TEST_F(UpdateHandlerTest, RemovingADependentEverywhereKeepsQueuedChanges)
{
    Subject a, b;
    Recorder roaming("roaming", log), staying("staying", log);
    a.addDependent(&roaming);
    b.addDependent(&roaming);
    b.addDependent(&staying);
    b.deferChanged(5);

    // Object a loses its one dependent and b keeps staying. The change of a is therefore heard by
    // nobody, while message 5 of b is still delivered, to staying alone.
    EXPECT_EQ(handler->removeDependent(nullptr, &roaming), 0);
    a.changed(1);
    flush();
    EXPECT_EQ(log, (std::vector<Event>{{"staying", static_cast<FObject*>(&b), 5}}));
    b.removeDependent(&staying);
}

TEST_F(UpdateHandlerTest, CancelAndDeliverForOneObject)
{
    Subject a, b;
    Recorder dependent("d", log);
    a.addDependent(&dependent);
    b.addDependent(&dependent);

    a.deferChanged(1);
    b.deferChanged(2);
    a.deferChanged(3);
    // The queue holds a1, b2, a3. Delivering for a takes 1 and 3 in their order and leaves 2 of b
    // where it was.
    EXPECT_EQ(handler->deliverDeferred(&a), 0);
    FUnknown* ia = static_cast<FObject*>(&a);
    EXPECT_EQ(log, (std::vector<Event>{{"d", ia, 1}, {"d", ia, 3}}));

    a.deferChanged(4);
    // Drops the waiting message 2 of b, so the flush finds message 4 of a and nothing else.
    EXPECT_EQ(handler->cancelPending(&b), 0);
    log.clear();
    flush();
    EXPECT_EQ(log, (std::vector<Event>{{"d", ia, 4}}));
    a.removeDependent(&dependent);
    b.removeDependent(&dependent);
}

TEST_F(UpdateHandlerTest, NotifiesEveryDependentOfALargeSet)
{
    // More than the 5,000 entries a fixed copy would hold.
    constexpr int kDependents = 6000;
    Subject subject;
    // Built at full size and never resized: the handler is given the addresses of the elements,
    // which must not move.
    std::vector<Counter> counters(kDependents);
    for (Counter& counter : counters)
        subject.addDependent(&counter);

    subject.changed(1);
    int notified = 0;
    for (Counter& counter : counters)
        notified += counter.immediate;
    EXPECT_EQ(notified, kDependents);
    handler->removeDependent(&subject, nullptr);
}

TEST_F(UpdateHandlerTest, DependentRemovedOnAnotherThreadDuringANotificationIsNotCalled)
{
    // Thread A notifies x and blocks inside; thread B then notifies y and
    // blocks too. A ends first, so the most recent running notification is
    // B's, not A's. Removing y's second dependent must still reach B's.
    Subject x, y;
    Gate aInside, aGo, bInside, bGo;
    Recorder blockX("blockX", log);
    // A log of its own for y, because the recorders of x and y run on different threads and a log
    // has no lock.
    std::vector<Event> logY;
    Recorder blockY("blockY", logY), lateY("lateY", logY);
    blockX.action = [&](FUnknown*, std::int32_t)
    {
        aInside.open();
        aGo.wait();
    };
    blockY.action = [&](FUnknown*, std::int32_t)
    {
        bInside.open();
        bGo.wait();
    };
    x.addDependent(&blockX);
    y.addDependent(&blockY);
    y.addDependent(&lateY);

    std::thread a([&] { x.changed(1); });
    // Waiting for each thread to be inside its action before going on fixes the order of the two
    // notifications; without it either could start first.
    aInside.wait();
    std::thread b([&] { y.changed(1); });
    bInside.wait();
    aGo.open();
    a.join();

    // Runs on the main thread while B is blocked in blockY, so lateY is still waiting to be called
    // when it is removed.
    y.removeDependent(&lateY);
    bGo.open();
    b.join();

    // The log is read after the join, when no other thread can write to it any more.
    ASSERT_EQ(logY.size(), 1u);
    EXPECT_EQ(logY[0].dependent, "blockY");
    x.removeDependent(&blockX);
    y.removeDependent(&blockY);
}

TEST_F(UpdateHandlerTest, NotificationsFromSeveralThreads)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    constexpr int kSubjects = 3;
    Subject subjects[kSubjects];
    // Each subject keeps one stable dependent for the whole run. The churning thread thus never
    // removes a subject's last dependent, which would drop queued changes and upset the counts
    // below.
    Counter stable[kSubjects];
    Counter roaming[4]; // outlive the test: other threads may still be calling one being removed
    for (int s = 0; s < kSubjects; ++s)
        subjects[s].addDependent(&stable[s]);

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    // Each thread starts at a different offset and moves on every round, so the
                    // threads meet on the same subjects: thread 0 visits 0, 1, 2 and thread 1
                    // visits 1, 2, 0.
                    Subject& subject = subjects[(t + i) % kSubjects];
                    // Starts above the destruction message so that afterUpdate is due for every
                    // change. The numbers must also stay below kDeferredBase, or Counter would
                    // book them as deferred.
                    subject.changed(kMessageDestroyed + 1 + i % 100);
                    // Seven messages, 1000 to 1006, repeat over the 500 rounds. Repeats merge
                    // while one is still queued, so the number delivered depends on timing.
                    subject.deferChanged(Counter::kDeferredBase + i % 7);
                }
            });
    std::thread churn(
        [&]
        {
            for (int i = 0; !stop; ++i)
            {
                Counter& dependent = roaming[i % 4];
                Subject& subject = subjects[i % kSubjects];
                // Removes the dependent twice, by subject and then everywhere, so both forms of
                // removal run against notifications in progress.
                subject.addDependent(&dependent);
                subject.removeDependent(&dependent);
                handler->removeDependent(nullptr, &dependent);
            }
        });
    std::thread flusher(
        [&]
        {
            while (!stop)
                flush();
        });
    for (std::thread& thread : threads)
        thread.join();
    // Set after the workers have ended, so that adding, removing and flushing go on during all
    // their changes.
    stop = true;
    churn.join();
    flusher.join();
    // Delivers what was queued after the flusher's last round; no other thread is running by now.
    flush();

    int immediate = 0;
    for (int s = 0; s < kSubjects; ++s)
    {
        immediate += stable[s].immediate;
        // An exact number is impossible because of the merging, but every subject had changes
        // deferred, so at least one must arrive.
        EXPECT_GE(stable[s].deferred, 1);
        // The stable dependent hears each delivery once and afterUpdate runs once per delivery, so
        // the two sides agree however many deferred changes were merged.
        EXPECT_EQ(subjects[s].afterUpdates, stable[s].immediate + stable[s].deferred);
    }
    // Immediate changes are not merged: 4 threads with 500 rounds make exactly 2000, spread over
    // the three subjects.
    EXPECT_EQ(immediate, kThreads * kRounds);

    int deferredBefore = 0;
    for (Counter& counter : stable)
        deferredBefore += counter.deferred;
    flush();
    int deferredAfter = 0;
    for (Counter& counter : stable)
        deferredAfter += counter.deferred;
    EXPECT_EQ(deferredAfter, deferredBefore); // nothing left behind

    for (int s = 0; s < kSubjects; ++s)
        subjects[s].removeDependent(&stable[s]);
}
