#pragma once

// Our connection to the host's ALSA sequencer: one client for reading, one
// for writing, and a thread that reads every open input and hands its
// messages to the input's sink. Shared by the sequencer provider and the
// devices it lists, so an open device keeps it alive.
//
// Threads: every operation from any thread. Sinks are called on the reading
// thread, one call at a time; after closeInput returns no call of that
// input's sink runs or will come.

#include "platform/win32/midiprovider.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>

struct _snd_seq;
struct snd_midi_event;

class AlsaSequencer
{
public:
    // A port of another client that can be connected to.
    struct HostPort
    {
        int client = 0;
        int port = 0;
        std::u16string name;
    };

    // Null when the host has no sequencer or it cannot be opened.
    static std::shared_ptr<AlsaSequencer> open();
    ~AlsaSequencer();

    // The host's ports that send (inputs true) or take events.
    [[nodiscard]] std::vector<HostPort> listPorts(bool inputs);

    // Connect a new port of ours from (input) or to (output) a host port;
    // the answer is our port's number, -1 when that fails.
    [[nodiscard]] int openInput(const HostPort& from, MidiInputSink& sink);
    void closeInput(int ourPort);
    [[nodiscard]] int openOutput(const HostPort& to);
    void closeOutput(int ourPort);
    [[nodiscard]] bool sendShort(int ourPort, DWORD message);
    [[nodiscard]] bool sendSysex(int ourPort, const BYTE* data, std::size_t size);

    AlsaSequencer(const AlsaSequencer&) = delete;
    AlsaSequencer& operator=(const AlsaSequencer&) = delete;

private:
    struct OpenInput;

    AlsaSequencer(_snd_seq* reading, _snd_seq* writing, int wakeDescriptor);
    void readInputs();
    [[nodiscard]] bool output(void* event);

    _snd_seq* const reading;
    _snd_seq* const writing;
    const int wakeDescriptor; // an event descriptor that ends the reading thread's wait

    std::mutex writeLock; // guards writing and encoder
    snd_midi_event* encoder = nullptr;

    // Held by the reading thread while it hands input to a sink.
    std::mutex inputLock;
    std::map<int, std::unique_ptr<OpenInput>> inputs; // by our port; guarded by inputLock
    bool stopping = false;                            // guarded by inputLock
    std::thread reader;
};
