#pragma once

// FThreadSnapshot: finds the threads that appear in the process across an
// action, such as the callback thread the system starts when a MIDI input
// device is opened, so that their priority can be raised.
//
//   snapshot.take();          // the threads before
//   ... open the device ...
//   snapshot.collectNew();    // the threads that came since
//   if (snapshot.getNewCount() == 1) raise(snapshot.openNew(0));
//
// The lists have fixed sizes so that nothing is allocated around the action.

#include "platform/win32.h"

#include <cstdint>

class FThreadSnapshot
{
public:
    static constexpr std::int32_t kMaximumKnown = 256;
    static constexpr std::int32_t kMaximumNew = 32;

    void clear();

    // Records the IDs of the process's threads (at most 256). False when the
    // system gives no listing; the known count is then -1.
    bool take();

    // Lists the threads again and appends those not recorded by take to the
    // new list (at most 32 in all). Returns how many threads were listed.
    std::int32_t collectNew();

    std::int32_t getKnownCount() const { return knownCount; }
    std::int32_t getNewCount() const { return newCount; }

    // A handle (to be closed by the caller) through which the priority of the
    // new thread at that index can be set; null for a bad index.
    HANDLE openNew(std::int32_t index) const;

private:
    // Fills ids with at most capacity thread IDs of this process; -1 on failure.
    static std::int32_t listThreads(DWORD* ids, std::int32_t capacity);

    DWORD knownIds[kMaximumKnown] = {};
    std::int32_t knownCount = 0;
    DWORD newIds[kMaximumNew] = {};
    std::int32_t newCount = 0;
};
