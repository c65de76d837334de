/*
 * Moves MIDI bytes between the program and ALSA sequencer events over two client handles, one per
 * direction. Sends run on the caller's thread, which turns bytes into events and writes them at
 * once to the port's subscribers. Input arrives on the thread started by the constructor, which
 * polls, finds the open input by destination port and feeds its parser. writeLock covers sending
 * and inputLock the table of inputs and the stop flag; the destructor sets that flag, wakes the
 * thread and joins it before closing the handles.
 */
#include "platform/win32/alsasequencer.h"

#include "platform/win32/midibyteparser.h"
#include "platform/win32/utf16.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{
// The longest piece of system exclusive put into one sequencer event.
constexpr std::size_t sysexPiece = 256;
// How long a send waits for room in the sequencer before it fails.
constexpr int sendWaitMs = 1000;

// Non-blocking mode is what lets readInputs empty the queue until a read fails and lets output see
// -EAGAIN instead of hanging inside the library.
snd_seq_t* openClient(int mode, const char* name)
{
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", mode, SND_SEQ_NONBLOCK) < 0)
        return nullptr;
    snd_seq_set_client_name(seq, name);
    return seq;
}
} // namespace

// An open input: the sink and the parser that keeps its place in the stream.
struct AlsaSequencer::OpenInput
{
    explicit OpenInput(MidiInputSink& sink) : parser(sink) {}
    MidiByteParser parser;
};

std::shared_ptr<AlsaSequencer> AlsaSequencer::open()
{
    if (access("/dev/snd/seq", R_OK | W_OK) != 0)
        return nullptr;
    // Each step runs only if the one before succeeded, so wake is negative after any failure. If
    // the writing client fails, for example, wake is -1 and just the reading handle is closed
    // below.
    snd_seq_t* reading = openClient(SND_SEQ_OPEN_INPUT, "Quellflash In");
    snd_seq_t* writing = reading ? openClient(SND_SEQ_OPEN_OUTPUT, "Quellflash Out") : nullptr;
    const int wake = writing ? eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC) : -1;
    if (wake < 0)
    {
        if (writing)
            snd_seq_close(writing);
        if (reading)
            snd_seq_close(reading);
        return nullptr;
    }
    return std::shared_ptr<AlsaSequencer>(new AlsaSequencer(reading, writing, wake));
}

AlsaSequencer::AlsaSequencer(snd_seq_t* reading, snd_seq_t* writing, int wakeDescriptor)
    : reading(reading), writing(writing), wakeDescriptor(wakeDescriptor)
{
    // If this fails, encoder stays null and sendShort refuses its messages; sendSysex does not use
    // it.
    snd_midi_event_new(16, &encoder);
    // Started last, as the thread uses the handles and the wake descriptor straight away.
    reader = std::thread([this] { readInputs(); });
}

AlsaSequencer::~AlsaSequencer()
{
    {
        std::lock_guard guard(inputLock);
        stopping = true;
    }
    // An eventfd takes an 8-byte count. The count is not read back, so the descriptor stays
    // readable and the poll returns even if the thread tested stopping just before it was set.
    const std::uint64_t one = 1;
    (void)!write(wakeDescriptor, &one, sizeof one);
    // The handles and the descriptor may be closed only after this, since the thread polls them.
    reader.join();
    if (encoder)
        snd_midi_event_free(encoder);
    snd_seq_close(writing);
    snd_seq_close(reading);
    close(wakeDescriptor);
}

std::vector<AlsaSequencer::HostPort> AlsaSequencer::listPorts(bool inputs)
{
    // Both bits of a pair are needed: a port that can be read but not subscribed to is left out,
    // because opening connects by subscription.
    const unsigned wanted = inputs ? SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ
                                   : SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    std::vector<HostPort> ports;
    std::lock_guard guard(writeLock);
    const int ownReading = snd_seq_client_id(reading);
    const int ownWriting = snd_seq_client_id(writing);
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // The queries return the next number after the one set, so -1 starts at the lowest; the same
    // holds for the ports of each client.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(writing, client) >= 0)
    {
        const int id = snd_seq_client_info_get_client(client);
        if (id == SND_SEQ_CLIENT_SYSTEM || id == ownReading || id == ownWriting)
            continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(writing, port) >= 0)
        {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            if ((caps & wanted) != wanted || (caps & SND_SEQ_PORT_CAP_NO_EXPORT))
                continue;
            ports.push_back(
                {id, snd_seq_port_info_get_port(port), win32::utf8ToUtf16(snd_seq_port_info_get_name(port))});
        }
    }
    return ports;
}

int AlsaSequencer::openInput(const HostPort& from, MidiInputSink& sink)
{
    // Held until the table entry exists: an event that arrives right after the connection waits at
    // the reading thread's lookup instead of being dropped as unknown. A sink runs under this
    // lock, so it must not open or close inputs itself.
    std::lock_guard guard(inputLock);
    const int ours = snd_seq_create_simple_port(
        reading, "Quellflash In", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (ours < 0)
        return -1;
    if (snd_seq_connect_from(reading, ours, from.client, from.port) < 0)
    {
        snd_seq_delete_simple_port(reading, ours);
        return -1;
    }
    inputs[ours] = std::make_unique<OpenInput>(sink);
    return ours;
}

void AlsaSequencer::closeInput(int ourPort)
{
    // The reading thread hands input over only while it holds inputLock, so
    // once the input is gone from the table its sink is no longer called.
    std::lock_guard guard(inputLock);
    inputs.erase(ourPort);
    snd_seq_delete_simple_port(reading, ourPort);
}

int AlsaSequencer::openOutput(const HostPort& to)
{
    std::lock_guard guard(writeLock);
    const int ours = snd_seq_create_simple_port(
        writing, "Quellflash Out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (ours < 0)
        return -1;
    if (snd_seq_connect_to(writing, ours, to.client, to.port) < 0)
    {
        // Without this a failed connection would leave an unused port on our client.
        snd_seq_delete_simple_port(writing, ours);
        return -1;
    }
    return ours;
}

void AlsaSequencer::closeOutput(int ourPort)
{
    std::lock_guard guard(writeLock);
    snd_seq_drain_output(writing);
    snd_seq_delete_simple_port(writing, ourPort);
}

// Writes one event straight to its subscribers; waits a bounded time for
// room when the sequencer's pool is full. Called with writeLock held.
bool AlsaSequencer::output(void* event)
{
    auto* ev = static_cast<snd_seq_event_t*>(event);
    for (;;)
    {
        const int result = snd_seq_event_output_direct(writing, ev);
        if (result >= 0)
            return true;
        // Only a full pool is worth a retry. Any other error, a timeout or an interrupted wait
        // fails the send.
        if (result != -EAGAIN)
            return false;
        pollfd descriptor{};
        if (snd_seq_poll_descriptors(writing, &descriptor, 1, POLLOUT) != 1 ||
            poll(&descriptor, 1, sendWaitMs) <= 0)
            return false;
    }
}

bool AlsaSequencer::sendShort(int ourPort, DWORD message)
{
    const std::vector<BYTE> bytes = midiShortMessageBytes(message);
    if (bytes.empty())
        return false;
    std::lock_guard guard(writeLock);
    if (!encoder)
        return false;
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    // Drops what an earlier message left in the encoder, such as its running status, so each
    // message is encoded on its own.
    snd_midi_event_reset_encode(encoder);
    // The note-on 90 3C 64 is consumed as three bytes and gives one event. An incomplete message
    // leaves the type at NONE and is refused.
    if (snd_midi_event_encode(encoder, bytes.data(), static_cast<long>(bytes.size()), &ev) <= 0 ||
        ev.type == SND_SEQ_EVENT_NONE)
        return false;
    // The event goes from our port to whatever is subscribed to it, without passing through a
    // queue.
    snd_seq_ev_set_source(&ev, ourPort);
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    return output(&ev);
}

bool AlsaSequencer::sendSysex(int ourPort, const BYTE* data, std::size_t size)
{
    // Held over the whole loop, so no other send gets between the pieces of one message. 600 bytes
    // go out as 256, 256 and 88; a size of 0 succeeds without sending.
    std::lock_guard guard(writeLock);
    while (size > 0)
    {
        const std::size_t count = std::min(size, sysexPiece);
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        snd_seq_ev_set_sysex(&ev, static_cast<unsigned>(count), const_cast<BYTE*>(data));
        snd_seq_ev_set_source(&ev, ourPort);
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        if (!output(&ev))
            return false;
        data += count;
        size -= count;
    }
    return true;
}

void AlsaSequencer::readInputs()
{
    snd_midi_event_t* decoder = nullptr;
    if (snd_midi_event_new(16, &decoder) < 0)
        return;
    // Turns running status off in the decoder, so each decoded message starts with its status
    // byte.
    snd_midi_event_no_status(decoder, 1);
    const int count = snd_seq_poll_descriptors_count(reading, POLLIN);
    // One place more than the sequencer needs; the last one holds the wake descriptor.
    std::vector<pollfd> descriptors(static_cast<std::size_t>(count) + 1);
    snd_seq_poll_descriptors(reading, descriptors.data(), static_cast<unsigned>(count), POLLIN);
    descriptors[static_cast<std::size_t>(count)] = {wakeDescriptor, POLLIN, 0};
    for (;;)
    {
        {
            std::lock_guard guard(inputLock);
            if (stopping)
                break;
        }
        if (poll(descriptors.data(), descriptors.size(), -1) < 0 && errno != EINTR)
            break;
        snd_seq_event_t* ev = nullptr;
        // Empties the queue before polling again. The lock is taken anew for each event, so
        // openInput and closeInput can get in between.
        while (snd_seq_event_input(reading, &ev) >= 0 && ev != nullptr)
        {
            std::lock_guard guard(inputLock);
            auto it = inputs.find(ev->dest.port);
            // The input may have been closed while its events were still queued.
            if (it == inputs.end())
                continue;
            if (ev->type == SND_SEQ_EVENT_SYSEX)
            {
                // System exclusive can be longer than the 16-byte buffer below, so its data goes
                // to the parser directly. The parser belongs to the input, so a message spread
                // over several events continues where it stopped.
                it->second->parser.parse(static_cast<const BYTE*>(ev->data.ext.ptr), ev->data.ext.len);
                continue;
            }
            BYTE bytes[16];
            snd_midi_event_reset_decode(decoder);
            const long length = snd_midi_event_decode(decoder, bytes, sizeof bytes, ev);
            if (length > 0)
                it->second->parser.parse(bytes, static_cast<std::size_t>(length));
        }
    }
    snd_midi_event_free(decoder);
}
