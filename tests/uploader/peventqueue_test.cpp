// Events and their time queue: ordered insertion, the refused generic
// operations, and the time arithmetic of an event.

#include "uploader/peventqueue.h"

#include "base/sharedref.h"
#include "uploader/pevent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The tests put PEvent objects into a PEventQueue and read the order back by following the links
// from the head. An event is itself the link of the list, so no separate node exists and the
// pointers can be compared directly. The queues are set to share ownership before the first
// insertion: the queue then holds a reference of its own, and the test remains responsible for the
// one it got at creation. Producer gives the last test an object that an event can name as its
// playback source.
std::vector<double> startTimes(const PEventQueue& queue)
{
    std::vector<double> times;
    for (CmIDLink* link = queue.peekFirst(); link; link = link->getNext())
        times.push_back(static_cast<PEvent*>(link)->getStartTime());
    return times;
}

// The caller owns the one reference of the new event and has to release it or hand it to a
// SharedRef.
PEvent* eventAt(double time)
{
    auto* event = new PEvent;
    event->setStartTime(time);
    return event;
}

class EventQueue : public ::testing::Test
{
protected:
    // insert relies on this: it drops the caller's reference, and the queue's own then keeps the
    // event alive.
    EventQueue() { queue.setOwnership(CmContainer::kSharing); }

    // Inserts with the queue's own reference and drops the caller's.
    PEvent* insert(double time)
    {
        PEvent* event = eventAt(time);
        EXPECT_TRUE(queue.insertByTime(event));
        event->release();
        // The pointer is borrowed from the queue and is good while the event stays queued.
        return event;
    }

    PEventQueue queue;
};

TEST_F(EventQueue, KeepsStartTimeOrderAndArrivalOrderForEqualTimes)
{
    insert(1.0);
    insert(3.0);
    PEvent* firstTwo = insert(2.0);
    PEvent* secondTwo = insert(2.0);
    insert(0.5); // earlier than every queued event: the head
    EXPECT_EQ(startTimes(queue), (std::vector<double>{0.5, 1.0, 2.0, 2.0, 3.0}));
    // The times cannot tell the two events at 2.0 apart, so their pointers are compared: the later
    // arrival goes behind the earlier one.
    EXPECT_EQ(firstTwo->getNext(), secondTwo);
    EXPECT_EQ(queue.count(), 5);
}

TEST_F(EventQueue, RefusesTheGenericOperations)
{
    SharedRef<PEvent> event(eventAt(1.0));
    EXPECT_FALSE(queue.add(event));
    EXPECT_EQ(queue.count(), 0);
    // The refused event has not been linked to anything and stays with its SharedRef.
    EXPECT_EQ(event->getNext(), nullptr);

    insert(2.0);
    PEvent* queued = queue.peekFirst();
    // Even an event that is in the queue is not removed this way; removeFirst is how the next test
    // takes one out.
    EXPECT_FALSE(queue.remove(queued));
    EXPECT_EQ(queue.count(), 1);
    EXPECT_EQ(queue.findEqual(queued), nullptr);
}

TEST_F(EventQueue, HoldsAReferenceWhileAnEventIsQueued)
{
    PEvent* event = eventAt(1.0);
    ASSERT_TRUE(queue.insertByTime(event));
    event->addRef();
    // Creation gives 1, insertion 2 and the extra addRef 3, so this release returns 2. The pair is
    // there just to read the count.
    EXPECT_EQ(event->release(), 2u); // the caller's and the queue's
    // Taking the event out hands the queue's reference to the caller. That is why two releases
    // follow, one for the queue's and one for the creator's.
    PEvent* taken = static_cast<PEvent*>(queue.removeFirst());
    EXPECT_EQ(taken, event);
    taken->release();
    event->release();
}

TEST(Event, TimeArithmetic)
{
    SharedRef<PEvent> event(new PEvent);
    EXPECT_EQ(event->getStartTime(), -1.0);

    event->setStartTime(1.0);
    event->setLength(2.0);
    // Trimming moves the start and keeps the end: 1.0 + 0.5 = 1.5, the length drops from 2.0 to
    // 1.5, the offset records the 0.5, and the end stays at 3.0.
    event->trimStart(0.5);
    EXPECT_EQ(event->getStartTime(), 1.5);
    EXPECT_EQ(event->getLength(), 1.5);
    EXPECT_EQ(event->getOffset(), 0.5);
    EXPECT_EQ(event->getEndTime(), 3.0);

    event->setEndTime(1.0); // before the start
    // The length stops at zero instead of turning negative, here and when more is trimmed than is
    // there.
    EXPECT_EQ(event->getLength(), 0.0);
    event->setLength(1.0);
    event->trimEnd(2.0);
    EXPECT_EQ(event->getLength(), 0.0);
    event->setEndTime(4.0);
    // The start is still 1.5 after the earlier calls: 4.0 - 1.5 = 2.5.
    EXPECT_EQ(event->getLength(), 2.5);
}

// Marks an object as a producer of playback events.
class Producer : public CmObject, public IPlaybackSource
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IPlaybackSource::iid)
        {
            // The caller receives a counted reference. The cast below matters because the
            // interface is the second base, and a plain this stored as void* would point to the
            // wrong part of the object.
            addRef();
            *obj = static_cast<IPlaybackSource*>(this);
            return S_OK;
        }
        return CmObject::queryInterface(iid, obj);
    }
    // Both bases declare the counting methods. Forwarding them keeps one count, whichever base the
    // caller holds.
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }
};

TEST(Event, PlaybackInterfaceFindsSourceAndNextEvent)
{
    SharedRef<Producer> producer(new Producer);
    SharedRef<CmObject> plainObject(new CmObject);
    PEventQueue queue;
    queue.setOwnership(CmContainer::kSharing);
    SharedRef<PEvent> first(eventAt(1.0));
    SharedRef<PEvent> second(eventAt(2.0));
    ASSERT_TRUE(queue.insertByTime(first));
    ASSERT_TRUE(queue.insertByTime(second));

    QueryPtr<IPlaybackObject> playback(static_cast<CmObject*>(first.get()));
    ASSERT_TRUE(playback);
    EXPECT_EQ(playback->getSource(), nullptr);
    first->setSourceObject(plainObject);
    EXPECT_EQ(playback->getSource(), nullptr); // offers no IPlaybackSource
    first->setSourceObject(producer);
    // The source is found by asking the object for the interface, so the plain object above counts
    // as no source.
    EXPECT_EQ(playback->getSource(), static_cast<IPlaybackSource*>(producer.get()));

    IPlaybackObject* next = playback->getNext(static_cast<CmObject*>(first.get()));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getStartTime(), 2.0);
    // An object that is not an event has no successor.
    EXPECT_EQ(playback->getNext(static_cast<CmObject*>(plainObject.get())), nullptr);
    // The argument is the same as in the first call, but the event asked is now the second one, so
    // the event asked decides whose successor is given.
    EXPECT_EQ(next->getNext(static_cast<CmObject*>(first.get())), nullptr); // the tail
}

} // namespace
