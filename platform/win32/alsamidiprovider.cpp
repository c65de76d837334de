/*
 * Presents the host's sequencer ports as MIDI devices. Listing asks the AlsaSequencer for the
 * current ports and maps each, by client and port number, to a device object kept between
 * listings. Opening a device obtains a port of ours from the sequencer, and that port's number
 * then names the connection when sending and closing.
 */
#include "platform/win32/alsamidiprovider.h"

#include "platform/win32/alsasequencer.h"

namespace
{
class AlsaMidiInput final : public MidiInputDevice
{
public:
    AlsaMidiInput(std::shared_ptr<AlsaSequencer> sequencer, AlsaSequencer::HostPort port)
        : sequencer(std::move(sequencer)), port(std::move(port))
    {
    }

    std::u16string name() const override { return port.name; }

    bool open(MidiInputSink& sink) override
    {
        // The sink is passed on by reference and is called from the reading thread until close, so
        // it must outlive the time the device is open.
        ourPort = sequencer->openInput(port, sink);
        return ourPort >= 0;
    }

    void close() override
    {
        if (ourPort >= 0)
            sequencer->closeInput(ourPort);
        // -1 marks the device as closed, so a second close, or one after a failed open, does
        // nothing.
        ourPort = -1;
    }

private:
    const std::shared_ptr<AlsaSequencer> sequencer;
    const AlsaSequencer::HostPort port;
    int ourPort = -1; // the MIDI functions open and close a device one call at a time
};

class AlsaMidiOutput final : public MidiOutputDevice
{
public:
    AlsaMidiOutput(std::shared_ptr<AlsaSequencer> sequencer, AlsaSequencer::HostPort port)
        : sequencer(std::move(sequencer)), port(std::move(port))
    {
    }

    std::u16string name() const override { return port.name; }

    bool open() override
    {
        ourPort = sequencer->openOutput(port);
        return ourPort >= 0;
    }

    void close() override
    {
        if (ourPort >= 0)
            sequencer->closeOutput(ourPort);
        ourPort = -1;
    }

    bool sendShort(DWORD message) override { return sequencer->sendShort(ourPort, message); }

    bool sendSysex(const BYTE* data, std::size_t size) override
    {
        return sequencer->sendSysex(ourPort, data, size);
    }

private:
    const std::shared_ptr<AlsaSequencer> sequencer;
    const AlsaSequencer::HostPort port;
    int ourPort = -1;
};

// Gives the devices in the order of ports and records new ones in known, whose lock the caller
// must hold. The entry of a vanished port stays, so a port that returns with the same numbers and
// name gets its earlier device back.
template <typename Device, typename Concrete>
std::vector<std::shared_ptr<Device>> devicesFor(const std::shared_ptr<AlsaSequencer>& sequencer,
                                                const std::vector<AlsaSequencer::HostPort>& ports,
                                                std::map<std::pair<int, int>, std::shared_ptr<Device>>& known)
{
    std::vector<std::shared_ptr<Device>> devices;
    for (const auto& port : ports)
    {
        // A port seen for the first time gets an empty entry here, which the null test below fills
        // through the reference.
        auto& device = known[{port.client, port.port}];
        // A port number that now names another port (a client went and a
        // new one came) gets a new device.
        if (!device || device->name() != port.name)
            device = std::make_shared<Concrete>(sequencer, port);
        devices.push_back(device);
    }
    return devices;
}
} // namespace

std::shared_ptr<AlsaMidiProvider> AlsaMidiProvider::createIfPresent()
{
    auto sequencer = AlsaSequencer::open();
    if (!sequencer)
        return nullptr;
    return std::shared_ptr<AlsaMidiProvider>(new AlsaMidiProvider(std::move(sequencer)));
}

AlsaMidiProvider::AlsaMidiProvider(std::shared_ptr<AlsaSequencer> sequencer) : sequencer(std::move(sequencer))
{
}

std::vector<std::shared_ptr<MidiInputDevice>> AlsaMidiProvider::inputs()
{
    // The ports are queried before lock is taken, so it is held just for the work on the map.
    const auto ports = sequencer->listPorts(true);
    std::lock_guard guard(lock);
    return devicesFor<MidiInputDevice, AlsaMidiInput>(sequencer, ports, knownInputs);
}

std::vector<std::shared_ptr<MidiOutputDevice>> AlsaMidiProvider::outputs()
{
    const auto ports = sequencer->listPorts(false);
    std::lock_guard guard(lock);
    return devicesFor<MidiOutputDevice, AlsaMidiOutput>(sequencer, ports, knownOutputs);
}
