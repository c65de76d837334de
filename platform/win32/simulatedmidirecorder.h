#pragma once

// The responder of a simulated output that keeps everything it is sent, one
// entry per short message or system-exclusive piece, for a test to read.
// Any thread.

#include "platform/win32/simulatedmidioutput.h"

#include <mutex>

class SimulatedMidiRecorder final : public SimulatedMidiResponder
{
public:
    void receive(const std::vector<BYTE>& bytes) override;

    [[nodiscard]] std::vector<std::vector<BYTE>> record() const;
    // The record so far, leaving it empty.
    [[nodiscard]] std::vector<std::vector<BYTE>> takeRecord();

private:
    mutable std::mutex lock;
    std::vector<std::vector<BYTE>> entries; // guarded by lock
};
