/*
 * Sends MIDI through the ALSA sequencer in both directions and compares the bytes at the far end.
 * A client of the test's own plays the outside device: what midiOut sends is collected by
 * receiveBytes, and what sendBytes emits comes back through the midiIn callbacks and buffers. The
 * partner's port has to exist before the device lists are searched, because it is found there by
 * name. Headers follow a fixed order: prepare, hand over, wait for the callback that returns them,
 * unprepare, and only then close the device.
 */
#include "platform/win32.h"
#include "tests/platform/midicallbacklog.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace
{
// A sequencer client of the test's own with one port that both sends and
// takes events: the host-side partner of the ports under test.
class TestClient
{
public:
    // A constructor cannot report failure, so the members keep their null and -1 defaults when a
    // step fails, and ready() must be asked before anything else is used.
    TestClient()
    {
        if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0)
        {
            seq = nullptr;
            return;
        }
        snd_seq_set_client_name(seq, "Quellflash Test");
        // The read rights let the port appear as an input device and the write rights as an output
        // device, so one name is found in both lists.
        port = snd_seq_create_simple_port(seq, "Quellflash Test Port",
                                          SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ |
                                              SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        snd_midi_event_new(1024, &codec);
        // Turns running status off, so each decoded message carries its status byte and can be
        // compared whole.
        snd_midi_event_no_status(codec, 1);
    }

    ~TestClient()
    {
        if (codec)
            snd_midi_event_free(codec);
        if (seq)
            snd_seq_close(seq);
    }

    bool ready() const { return seq != nullptr && port >= 0 && codec != nullptr; }

    // Takes exactly one complete message, never an empty one, since the first byte picks the path.
    // A sysex event only points at the caller's bytes, which must therefore live until the output
    // call returns. Shorter messages go through the encoder, reset first so that nothing of an
    // earlier message is left in it.
    void sendBytes(const std::vector<BYTE>& bytes)
    {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        if (bytes.front() == 0xF0)
            snd_seq_ev_set_sysex(&ev, static_cast<unsigned>(bytes.size()), const_cast<BYTE*>(bytes.data()));
        else
        {
            snd_midi_event_reset_encode(codec);
            snd_midi_event_encode(codec, bytes.data(), static_cast<long>(bytes.size()), &ev);
        }
        // The event goes to whoever subscribed to the port and skips the queues, so it is
        // delivered at once.
        snd_seq_ev_set_source(&ev, port);
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        ASSERT_GE(snd_seq_event_output_direct(seq, &ev), 0);
    }

    // The bytes of what arrives, until count bytes came or nothing comes for
    // a while.
    std::vector<BYTE> receiveBytes(std::size_t count)
    {
        std::vector<BYTE> bytes;
        pollfd descriptor{};
        snd_seq_poll_descriptors(seq, &descriptor, 1, POLLIN);
        // The library's own buffer is asked first, because poll sees only what still waits in the
        // kernel: events already fetched would otherwise sit there until the timeout. After 5
        // seconds of silence the loop ends with fewer bytes, and the caller's comparison fails
        // instead of hanging.
        while (bytes.size() < count &&
               (snd_seq_event_input_pending(seq, 1) > 0 || poll(&descriptor, 1, 5000) > 0))
        {
            snd_seq_event_t* ev = nullptr;
            if (snd_seq_event_input(seq, &ev) < 0 || ev == nullptr)
                continue;
            if (ev->type == SND_SEQ_EVENT_SYSEX)
            {
                // The data lies in the library's input buffer, so it is copied before the next
                // event is read. A long message may come as several events, which are simply
                // joined.
                const auto* data = static_cast<const BYTE*>(ev->data.ext.ptr);
                bytes.insert(bytes.end(), data, data + ev->data.ext.len);
                continue;
            }
            BYTE decoded[16];
            snd_midi_event_reset_decode(codec);
            const long length = snd_midi_event_decode(codec, decoded, sizeof decoded, ev);
            // Events without a MIDI form, such as a notice of a new subscription, decode to a
            // negative length and add nothing.
            if (length > 0)
                bytes.insert(bytes.end(), decoded, decoded + length);
        }
        return bytes;
    }

private:
    snd_seq_t* seq = nullptr;
    snd_midi_event_t* codec = nullptr;
    int port = -1;
};

// Data bytes inside a sysex message must stay below 0x80, hence the remainder: byte 200 becomes
// 72. The two ends are then overwritten with the start and end marks. Every call gives the same
// bytes, so sent and expected data can be built separately.
std::vector<BYTE> longSysex()
{
    std::vector<BYTE> bytes(600);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(i % 0x80);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}
} // namespace

TEST(AlsaMidi, MovesShortAndSysexMessagesBothWaysThroughTheHostsSequencer)
{
    if (access("/dev/snd/seq", R_OK | W_OK) != 0)
        GTEST_SKIP() << "this host has no ALSA sequencer (/dev/snd/seq)";
    TestClient partner;
    ASSERT_TRUE(partner.ready());

    // The device count serves as "not found", since valid numbers lie below it. The ASSERT_LT
    // checks after both searches catch it.
    UINT outId = midiOutGetNumDevs();
    for (UINT id = 0; id < midiOutGetNumDevs(); ++id)
    {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR &&
            std::u16string(caps.szPname) == u"Quellflash Test Port")
            outId = id;
    }
    UINT inId = midiInGetNumDevs();
    for (UINT id = 0; id < midiInGetNumDevs(); ++id)
    {
        MIDIINCAPSW caps{};
        if (midiInGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR &&
            std::u16string(caps.szPname) == u"Quellflash Test Port")
            inId = id;
    }
    ASSERT_LT(outId, midiOutGetNumDevs());
    ASSERT_LT(inId, midiInGetNumDevs());

    // Out: a short message and a system-exclusive message longer than one
    // sequencer event.
    MidiCallbackLog outLog;
    HMIDIOUT out = nullptr;
    ASSERT_EQ(midiOutOpen(&out, outId, reinterpret_cast<DWORD_PTR>(&MidiCallbackLog::outputProc),
                          outLog.instance(), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // The status byte is the lowest one, so 0x643C90 goes out as 90 3C 64.
    EXPECT_EQ(midiOutShortMsg(out, 0x643C90), MMSYSERR_NOERROR);
    MidiBuffer message(longSysex());
    ASSERT_EQ(midiOutPrepareHeader(out, &message.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(out, &message.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    const std::vector<BYTE> sysex = longSysex();
    std::vector<BYTE> expected{0x90, 0x3C, 0x64};
    expected.insert(expected.end(), sysex.begin(), sysex.end());
    // 3 + 600 = 603 bytes, which also shows that the long message does not overtake the short one.
    EXPECT_EQ(partner.receiveBytes(expected.size()), expected);
    // The header belongs to the device until MOM_DONE, and unpreparing it earlier would be
    // refused.
    ASSERT_EQ(outLog.waitFor(MOM_DONE, 1).size(), 1u);
    EXPECT_EQ(midiOutUnprepareHeader(out, &message.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);

    // In: the long message is cut into the 256-byte buffers.
    MidiCallbackLog inLog;
    HMIDIIN in = nullptr;
    ASSERT_EQ(midiInOpen(&in, inId, reinterpret_cast<DWORD_PTR>(&MidiCallbackLog::inputProc),
                         inLog.instance(), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // 600 bytes fill the buffers as 256 + 256 + 88, in the order they were added. They are queued
    // before the start so that the message finds room when it comes.
    MidiBuffer buffers[3] = {MidiBuffer(256), MidiBuffer(256), MidiBuffer(256)};
    for (auto& buffer : buffers)
    {
        ASSERT_EQ(midiInPrepareHeader(in, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(midiInAddBuffer(in, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    partner.sendBytes({0x90, 0x3C, 0x64});
    partner.sendBytes(longSysex());
    const auto shorts = inLog.waitFor(MIM_DATA, 1);
    ASSERT_EQ(shorts.size(), 1u);
    EXPECT_EQ(shorts[0].param1, 0x643C90u);
    // All three buffers must have come back before their contents are read.
    ASSERT_EQ(inLog.waitFor(MIM_LONGDATA, 3).size(), 3u);
    std::vector<BYTE> joined;
    for (const auto& buffer : buffers)
    {
        const auto part = buffer.recorded();
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(buffers[2].header.dwBytesRecorded, 600u - 512u);
    EXPECT_EQ(joined, longSysex());
    for (auto& buffer : buffers)
        EXPECT_EQ(midiInUnprepareHeader(in, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
}
