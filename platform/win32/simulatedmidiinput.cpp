/*
 * Carries bytes from any sending thread to a sink on a thread that runs from open to close. send
 * fills the queue and wakes run, which takes pieces out and parses them with the lock released, so
 * a sink may call send itself.
 */
#include "platform/win32/simulatedmidiinput.h"

SimulatedMidiInput::SimulatedMidiInput(std::u16string name) : deviceName(std::move(name)) {}

SimulatedMidiInput::~SimulatedMidiInput()
{
    close();
}

std::u16string SimulatedMidiInput::name() const
{
    return deviceName;
}

bool SimulatedMidiInput::open(MidiInputSink& sink)
{
    std::lock_guard guard(lock);
    if (isOpen)
        return false;
    isOpen = true;
    queue.clear();
    // The thread keeps a reference to the sink, which must live until close has returned.
    delivery = std::thread([this, &sink] { run(sink); });
    return true;
}

void SimulatedMidiInput::close()
{
    {
        std::lock_guard guard(lock);
        if (!isOpen)
            return;
        isOpen = false;
        changed.notify_all();
    }
    // Joined without the lock, because run needs it to see that isOpen is false.
    delivery.join();
}

void SimulatedMidiInput::send(const BYTE* data, std::size_t size)
{
    std::lock_guard guard(lock);
    if (!isOpen)
        return;
    // The queue never exceeds queueLimit, so this cannot wrap. With 65530 bytes waiting, 10 more
    // give 6 taken and 4 lost.
    const std::size_t room = queueLimit - queue.size();
    const std::size_t taken = std::min(room, size);
    queue.insert(queue.end(), data, data + taken);
    lost += size - taken;
    changed.notify_all();
}

void SimulatedMidiInput::send(const std::vector<BYTE>& bytes)
{
    send(bytes.data(), bytes.size());
}

std::size_t SimulatedMidiInput::lostBytes() const
{
    std::lock_guard guard(lock);
    return lost;
}

void SimulatedMidiInput::run(MidiInputSink& sink)
{
    MidiByteParser parser(sink);
    std::vector<BYTE> chunk;
    std::unique_lock guard(lock);
    for (;;)
    {
        changed.wait(guard, [this] { return !isOpen || !queue.empty(); });
        // Closing wins over waiting bytes: they are not delivered, and the next open clears them.
        if (!isOpen)
            return;
        // Hand over in pieces, as a port's driver does, without holding the
        // lock while the sink works.
        const std::size_t count = std::min<std::size_t>(queue.size(), 256);
        chunk.assign(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
        guard.unlock();
        parser.parse(chunk.data(), chunk.size());
        guard.lock();
    }
}
