#pragma once

// A receiver that says while it is being called, and walks its input's
// connections inside the call, as the loader does to check the port an
// answer came from (a reading of the port graph inside the delivery's own).
// For tests that change the links while a thread delivers through them.

#include "uploader/imidieventreceiver.h"
#include "uploader/pport.h"
#include "uploader/pportgraphlock.h"

#include <atomic>

class InFlightReceiver : public IMidiEventReceiver
{
public:
    std::int32_t onMidiEvent(void*, PEvent*) override
    {
        inFlight.store(true);
        {
            const PPortGraphLock::Reading reading;
            for (std::int32_t i = 0; input && i < input->countConnections(); ++i)
                partnersSeen += input->getConnection(i)->getIndex() != 0 ? 1 : 0;
        }
        ++calls;
        inFlight.store(false);
        return 1;
    }

    PPort* input = nullptr;
    std::atomic<bool> inFlight{false};
    std::atomic<int> calls{0};

private:
    int partnersSeen = 0; // the delivering thread's alone
};
