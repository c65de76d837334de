#pragma once

// PEventQueue: the events an output socket waits to send, in ascending order
// of start time; events of equal time stay in the order they came. Events
// enter only through insertByTime: the container's generic add and remove
// refuse. The owners set ownership mode kSharing, so the queue holds a
// reference to each event while it is queued.
//
// Only events are queued: elements linked through the base's own operations
// that are not events are passed over by the time search.
//
// Threads: not locked; the owning socket guards every access with its lock.

#include "base/cmidlinkedlist.h"

class PEvent;

using PEventQueueIterator = CmIDLinkedListIterator;

class PEventQueue : public CmIDLinkedList
{
public:
    // No class record of its own: it is never made by name.
    DECLARE_CLASS_NAMES(PEventQueue, CmIDLinkedList)

    PEventQueue() = default;
    PEventQueue(const PEventQueue& other) : CmIDLinkedList(other) {}
    PEventQueue& operator=(const PEventQueue&) = delete;

    // A new, empty queue in mode kSharing: an event links into one queue
    // only, so the copy cannot hold the same events.
    CmObject* clone() const override;

    bool add(CmObject*) override { return false; }
    bool remove(CmObject*) override { return false; }

    // Links the event behind the last queued event whose start time is not
    // later than its own (searching from the tail, because events mostly
    // arrive in time order), or at the head when there is none; the queue
    // retains it by its mode.
    bool insertByTime(PEvent* event);

    // The first event, still queued; null when empty.
    PEvent* peekFirst() const;
};
