#pragma once

// LockedPointerList: a doubly linked list of untyped pointers for handing
// work from thread to thread (the job queue of worker threads). Every
// operation runs under the list's own lock, held only for the node operation
// and never while calling out. The list owns its nodes, not the items the
// pointers point to.

#include "base/flock.h"
#include "base/tlinkedlist.h"

#include <cstdint>

class LockedPointerList
{
public:
    LockedPointerList() = default;
    LockedPointerList(const LockedPointerList&) = delete;
    LockedPointerList& operator=(const LockedPointerList&) = delete;

    // Inserts the item in front of the first one; false when no node can be
    // had.
    bool add(void* item);
    // Inserts the item after the last one; false when no node can be had.
    bool append(void* item);
    // Remove an end item and answer it; null when the list is empty.
    void* takeFirst();
    void* takeLast();

    std::int32_t count() const;

private:
    TDLinkedList<void*> items;
    // Destroyed before the nodes: nobody may use the list while it goes.
    mutable FLock lock{"FLock"};
};
