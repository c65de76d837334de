/*
 * Sends MIDI events to the system, at once or when their time comes. receiveEvent passes each
 * event to scheduleEvent, which sends untimed ones and queues copies of timed ones, and then
 * queues a note-off where one is wanted. processQueue later sends what is due and records the time
 * in lastSentTime. allNotesOff and receiveFlush clear the queue early and base the time of the
 * remaining note-offs on that record. queueLock is held around every use of the queue.
 */
#include "uploader/pmidioutsocket.h"

#include "base/lockscope.h"
#include "platform/win32.h"
#include "uploader/pmidievent.h"

MetaClass PMidiOutSocket::metaClassRecord("PMidiOutSocket", createObject<PMidiOutSocket>, nullptr,
                                          &PMidiInput::metaClassRecord);

namespace
{
// How long after the last sent event the note-offs of a flush go out.
constexpr double kNoteOffDelay = 0.1;

bool isNoteOff(const PMidiEvent* event)
{
    return event->getKind() == PMidiEvent::kNoteOff;
}
} // namespace

PMidiOutSocket::PMidiOutSocket()
{
    queue.setOwnership(CmContainer::kSharing);
}

PMidiOutSocket::PMidiOutSocket(CmObject* owner, const char* systemPortName)
    : PMidiSocket<PMidiInput>(owner, systemPortName, nullptr, nullptr, "system")
{
    flags |= kNoPassThrough;
    queue.setOwnership(CmContainer::kSharing);
}

PMidiOutSocket::PMidiOutSocket(const PMidiOutSocket& other) : PMidiSocket<PMidiInput>(other)
{
    queue.setOwnership(CmContainer::kSharing);
}

double PMidiOutSocket::currentTime()
{
    return static_cast<double>(timeGetTime()) / 1000.0;
}

bool PMidiOutSocket::open()
{
    // Only the step from disabled to enabled resets the time. Opening an enabled socket again
    // keeps the base for the note-offs of a flush.
    if (!enabled)
    {
        LockScope<FLock> scope(queueLock);
        lastSentTime = 0.0;
    }
    return PMidiSocket<PMidiInput>::open();
}

std::int32_t PMidiOutSocket::countQueued()
{
    LockScope<FLock> scope(queueLock);
    return queue.count();
}

PMidiEvent* PMidiOutSocket::takeQueued(PEvent* event)
{
    // The caller's reference is added before the unlink, so the event stays alive when it leaves
    // the queue.
    event->addRef();
    queue.unlink(event);
    return static_cast<PMidiEvent*>(event);
}

std::int32_t PMidiOutSocket::receiveEvent(PEvent* event)
{
    auto* midi = dynamic_cast<PMidiEvent*>(event);
    if (!midi || !midi->hasFlag(PEvent::kMidiFlag) || midi->getStatus() < 0x80)
        return kNotTaken;
    const bool now = midi->getStartTime() < 0.0;
    // An untimed all-notes-off clears the queue first and is then sent like any other event; a
    // timed one is merely queued. The call stands before the lock below because allNotesOff takes
    // the same lock itself.
    if (now && midi->getKind() == PMidiEvent::kController && midi->getData1() == PMidiEvent::kAllNotesOff)
        allNotesOff();

    LockScope<FLock> scope(queueLock);
    // Keeps the event alive until its length, flags and velocity have been read after scheduling.
    midi->addRef();
    scheduleEvent(midi);
    const double length = midi->getLength();
    // A positive length always qualifies unless kNoNoteOff is set. Length 0 qualifies unless
    // kNoZeroLengthNoteOff is also set, and a negative length gets no note-off. For a note sent
    // now at 12.0 with length 0.25, the note-off is queued for 12.25.
    const bool wantsNoteOff =
        midi->getKind() == PMidiEvent::kNoteOn && !midi->hasFlag(PEvent::kNoNoteOff) &&
        (length > 0.0 || (length == 0.0 && !midi->hasFlag(PEvent::kNoZeroLengthNoteOff)));
    if (wantsNoteOff)
    {
        if (auto* noteOff = static_cast<PMidiEvent*>(midi->clone()))
        {
            noteOff->setStatus(static_cast<std::uint8_t>(PMidiEvent::kNoteOff | midi->getChannel()));
            noteOff->setData2(midi->getReleaseVelocity());
            // A note started now ends its length after now, not at the
            // absolute time of its length.
            noteOff->setStartTime(now ? currentTime() + length : midi->getEndTime());
            queue.insertByTime(noteOff);
            noteOff->release();
        }
    }
    midi->release();
    return kTaken;
}

void PMidiOutSocket::scheduleEvent(PMidiEvent* event)
{
    if (event->getStartTime() < 0.0)
    {
        sendNow(event);
        flushOutput();
        return;
    }
    // The queue gets a copy, so later changes to the sender's event do not reach it. Releasing the
    // copy leaves the queue as its holder.
    if (auto* copy = static_cast<PMidiEvent*>(event->clone()))
    {
        queue.insertByTime(copy);
        copy->release();
    }
}

double PMidiOutSocket::processQueue(double now)
{
    LockScope<FLock> scope(queueLock);
    if (queue.isEmpty())
        return kNothingDue;
    while (PEvent* first = queue.peekFirst())
    {
        // An event due exactly at now still waits. With events at 1.0 and 2.0 and now at 2.0, the
        // first is sent, the second stays and the answer is 1.0.
        if (!(first->getStartTime() < now))
        {
            flushOutput();
            return lastSentTime;
        }
        lastSentTime = first->getStartTime();
        PMidiEvent* event = takeQueued(first);
        sendNow(event);
        event->release();
    }
    flushOutput();
    return kNothingDue;
}

void PMidiOutSocket::allNotesOff()
{
    LockScope<FLock> scope(queueLock);
    const double time = lastSentTime + kNoteOffDelay;
    CmIDLink* link = queue.peekFirst();
    while (link)
    {
        // Read before the event may be unlinked, since its own link cannot be followed afterwards.
        CmIDLink* next = link->getNext();
        auto* event = static_cast<PMidiEvent*>(link);
        if (event->getKind() == PMidiEvent::kNoteOn)
        {
            // Its note-off would end a note that never started.
            for (CmIDLink* later = next; later; later = later->getNext())
            {
                auto* candidate = static_cast<PMidiEvent*>(later);
                if (isNoteOff(candidate) && candidate->getChannel() == event->getChannel() &&
                    candidate->getData1() == event->getData1())
                {
                    // The note-off is only marked, not unlinked, because it may be the very link
                    // saved in next. When the walk reaches it, it no longer counts as a note-off,
                    // and removeAll drops it.
                    candidate->setStatus(PMidiEvent::kCancelled);
                    break;
                }
            }
        }
        else if (isNoteOff(event))
        {
            // This note-off has no note-on waiting before it, so its note may be sounding. With
            // lastSentTime at 4.0, a note-off queued for 9.0 goes out stamped 4.1.
            PMidiEvent* noteOff = takeQueued(event);
            noteOff->setStartTime(time);
            sendNow(noteOff);
            noteOff->release();
        }
        link = next;
    }
    flushOutput();
    queue.removeAll();
}

std::int32_t PMidiOutSocket::receiveFlush(CmObject* source)
{
    LockScope<FLock> scope(queueLock);
    const double time = lastSentTime + kNoteOffDelay;
    CmIDLink* link = queue.peekFirst();
    while (link)
    {
        CmIDLink* next = link->getNext();
        auto* event = static_cast<PMidiEvent*>(link);
        if (!source || event->getSourceObject() == source)
        {
            PMidiEvent* taken = takeQueued(event);
            // Note-ons are not paired with their note-offs here: every note-off of the source goes
            // out, and its other events are dropped. Events of other sources stay queued.
            if (isNoteOff(taken))
            {
                taken->setStartTime(time);
                sendNow(taken);
            }
            taken->release();
        }
        link = next;
    }
    flushOutput();
    return 0;
}
