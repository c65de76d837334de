#pragma once

// A simulated Quellbridge as a device of its own whose ports the loader's
// ports join straight, without a MIDI back-end: its input "Quellbridge In"
// feeds the device (sim::QuellbridgeMidiResponder), and the device's answers
// come out of its output "Quellbridge Out", on the responder's thread, with
// that port as their source. Its ports are registered, so a stored port choice
// finds them, and keep several connections, as a back-end's sockets do (a
// setup view's own port joins them beside the loader's). Deactivated, it stops answering, as a back-end closes its
// input, and is not activated again.

#include "simulation/quellbridgemidiresponder.h"
#include "uploader/pdevice.h"
#include "uploader/pportkinds.h"
#include "uploader/psysexevent.h"

#include <atomic>
#include <memory>

class QuellbridgePortDevice : public PDevice
{
public:
    QuellbridgePortDevice() : PDevice("Quellbridge", nullptr)
    {
        addInput(new DeviceSink(this, responder, takenCount), true);
        addOutput(new PMultiOutput(this, "Quellbridge Out"), true);
    }

    // Joins the loader's output to the device's input and the device's
    // output to the loader's input.
    void connectTo(PDevice& loader)
    {
        loader.getOutput(0)->connect(getInput(0));
        getOutput(0)->connect(loader.getInput(0));
    }

    bool deactivate() override
    {
        PDevice::deactivate();
        responder.stop();
        return true;
    }

    sim::QuellbridgeDevice& device() { return responder.device(); }
    // Messages the device's answers made so far.
    int delivered() const { return deliveredCount.load(); }
    // Messages the device was sent so far.
    int taken() const { return takenCount.load(); }

private:
    class DeviceSink : public PMultiInput
    {
    public:
        DeviceSink(CmObject* owner, sim::QuellbridgeMidiResponder& responder, std::atomic<int>& taken)
            : PMultiInput(owner, "Quellbridge In"), responder(responder), taken(taken)
        {
        }
        std::int32_t receiveEvent(PEvent* event) override
        {
            auto* sysex = dynamic_cast<PSysexEvent*>(event);
            if (!sysex || !sysex->getBytes())
                return kNotTaken;
            responder.receive({sysex->getBytes(), sysex->getBytes() + sysex->getSize()});
            ++taken;
            return kTaken;
        }

    private:
        sim::QuellbridgeMidiResponder& responder;
        std::atomic<int>& taken;
    };

    void deliver(const sim::QuellbridgeMidiResponder::Bytes& message)
    {
        PPort* source = getOutput(0);
        auto* event = new PSysexEvent(message.data(), static_cast<std::int32_t>(message.size()));
        event->setSourceObject(source);
        source->sendEvent(event);
        event->release();
        ++deliveredCount;
    }

    std::atomic<int> deliveredCount{0};
    std::atomic<int> takenCount{0};
    // Its thread ends with it, before the device base lets the ports go.
    sim::QuellbridgeMidiResponder responder{[this](const sim::QuellbridgeMidiResponder::Bytes& message)
                                            { deliver(message); }};
};

struct ReleaseObject
{
    void operator()(CmObject* object) const { object->release(); }
};
using QuellbridgePortDevicePtr = std::unique_ptr<QuellbridgePortDevice, ReleaseObject>;
