/*
 * Finds an event's place by walking back from the tail past later start times.
 */
#include "uploader/peventqueue.h"

#include "uploader/pevent.h"

CmObject* PEventQueue::clone() const
{
    auto* copy = new PEventQueue(*this);
    copy->setOwnership(kSharing);
    return copy;
}

bool PEventQueue::insertByTime(PEvent* event)
{
    if (!event)
        return false;
    const double time = event->getStartTime();
    for (CmIDLink* queued = last; queued; queued = queued->getPrevious())
    {
        auto* queuedEvent = dynamic_cast<PEvent*>(queued);
        // The negated less-than also stops at equal times: with 1, 2, 2, 5 queued, a new 2 lands
        // behind the second 2.
        if (queuedEvent && !(time < queuedEvent->getStartTime()))
            return insertAfter(queued, event);
    }
    return prepend(event);
}

PEvent* PEventQueue::peekFirst() const
{
    return dynamic_cast<PEvent*>(first);
}
