#pragma once

// A dependent and target that records what values tell it.

#include "base/cmobject.h"
#include "base/updatehandler.h"

#include <cstdint>
#include <vector>

class ValueRecorder : public CmObject
{
public:
    void updateFrom(CmObject* changed, std::int32_t message) override
    {
        senders.push_back(changed);
        messages.push_back(message);
    }

    // Delivers the queued changes, as idle processing does.
    static void flush() { UpdateHandler::instance()->deliverDeferred(nullptr); }

    std::vector<CmObject*> senders;
    std::vector<std::int32_t> messages;
};
