/*
 * Appends each message to one list under a lock; a reader takes either a copy or the list itself,
 * swapped for an empty one.
 */
#include "platform/win32/simulatedmidirecorder.h"

#include <utility>

void SimulatedMidiRecorder::receive(const std::vector<BYTE>& bytes)
{
    std::lock_guard guard(lock);
    entries.push_back(bytes);
}

std::vector<std::vector<BYTE>> SimulatedMidiRecorder::record() const
{
    std::lock_guard guard(lock);
    return entries;
}

std::vector<std::vector<BYTE>> SimulatedMidiRecorder::takeRecord()
{
    std::lock_guard guard(lock);
    return std::exchange(entries, {});
}
