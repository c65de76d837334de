#pragma once

// A simulated Quellbridge joined straight to the loader's ports, without a
// MIDI back-end: the loader's output feeds the device (QuellbridgeMidiBridge),
// and the device's answers come out of a source port joined to the loader's
// input, on the bridge's thread, with that port as their source.

#include "tests/uploader/porttesting.h"
#include "tests/uploader/quellbridgemidibridge.h"
#include "uploader/pportkinds.h"
#include "uploader/pquellbridgeloader.h"
#include "uploader/psysexevent.h"

#include <atomic>

class QuellbridgePortLink
{
public:
    explicit QuellbridgePortLink(PQuellbridgeLoader& loader) : loader(loader)
    {
        sink = owner.add(new DeviceSink(&owner, bridge, takenCount));
        source = owner.add(new POutput(&owner, "Quellbridge Out"));
        loader.getOutput(0)->connect(sink);
        source->connect(loader.getInput(0));
    }
    ~QuellbridgePortLink()
    {
        loader.getOutput(0)->disconnect(sink);
        source->disconnect(loader.getInput(0));
    }
    QuellbridgePortLink(const QuellbridgePortLink&) = delete;
    QuellbridgePortLink& operator=(const QuellbridgePortLink&) = delete;

    sim::QuellbridgeDevice& device() { return *bridge.device; }
    // Messages the device's answers made so far.
    int delivered() const { return deliveredCount.load(); }
    // Messages the loader sent the device so far.
    int taken() const { return takenCount.load(); }

private:
    class DeviceSink : public PInput
    {
    public:
        DeviceSink(CmObject* owner, QuellbridgeMidiBridge& bridge, std::atomic<int>& taken)
            : PInput(owner, "Quellbridge In"), bridge(bridge), taken(taken)
        {
        }
        std::int32_t receiveEvent(PEvent* event) override
        {
            auto* sysex = dynamic_cast<PSysexEvent*>(event);
            if (!sysex || !sysex->getBytes())
                return kNotTaken;
            bridge.take({sysex->getBytes(), sysex->getBytes() + sysex->getSize()});
            ++taken;
            return kTaken;
        }

    private:
        QuellbridgeMidiBridge& bridge;
        std::atomic<int>& taken;
    };

    void deliver(const QuellbridgeMidiBridge::Bytes& message)
    {
        auto* event = new PSysexEvent(message.data(), static_cast<std::int32_t>(message.size()));
        event->setSourceObject(source);
        source->sendEvent(event);
        event->release();
        ++deliveredCount;
    }

    PQuellbridgeLoader& loader;
    TestDevice owner{u"Quellbridge"};
    PPort* sink = nullptr;
    PPort* source = nullptr;
    std::atomic<int> deliveredCount{0};
    std::atomic<int> takenCount{0};
    // Last: its thread ends before the ports go.
    QuellbridgeMidiBridge bridge{[this](const QuellbridgeMidiBridge::Bytes& message) { deliver(message); }};
};
