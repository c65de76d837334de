/*
 * Turns each accepted send into one receive call on the responder, directly on the caller's
 * thread, with no queue or lock in between.
 */
#include "platform/win32/simulatedmidioutput.h"

#include "platform/win32/midibyteparser.h"

SimulatedMidiOutput::SimulatedMidiOutput(std::u16string name,
                                         std::shared_ptr<SimulatedMidiResponder> responder)
    : deviceName(std::move(name)), responder(std::move(responder))
{
}

std::u16string SimulatedMidiOutput::name() const
{
    return deviceName;
}

bool SimulatedMidiOutput::open()
{
    // There is no device to claim, so opening cannot fail, and the send methods do not ask whether
    // it happened.
    return true;
}

void SimulatedMidiOutput::close() {}

bool SimulatedMidiOutput::sendShort(DWORD message)
{
    const std::vector<BYTE> bytes = midiShortMessageBytes(message);
    if (bytes.empty())
        return false; // not a status byte: nothing a cable could carry
    responder->receive(bytes);
    return true;
}

bool SimulatedMidiOutput::sendSysex(const BYTE* data, std::size_t size)
{
    responder->receive(std::vector<BYTE>(data, data + size));
    return true;
}
