/*
 * Runs the winmm MIDI calls against simulated devices and checks their results, the buffer flags
 * and the callback messages. The fixture installs a provider with a loopback pair and a recorder,
 * and its helpers find and open devices by name. Sent bytes reach a responder, a recorder or the
 * loopback input, while callbacks land in a MidiCallbackLog on which the tests wait, since long
 * buffers come back on their own time. A buffer goes through prepare, queue, done and unprepare,
 * then the device closes; several steps are tried out of that order to check the error code.
 */
#include "platform/win32.h"
#include "platform/win32/simulatedmidiprovider.h"
#include "tests/platform/midicallbacklog.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>

namespace
{
// Holds every sender inside receive until released, as a device that has not
// finished with a buffer; keeps what it got.
class GateResponder final : public SimulatedMidiResponder
{
public:
    // The bytes are stored before the wait, so waitUntilEntered sees a sender that is still held.
    // Waiting gives up the lock, which lets release and received run meanwhile; once open, later
    // calls return at once.
    void receive(const std::vector<BYTE>& bytes) override
    {
        std::unique_lock guard(lock);
        got.push_back(bytes);
        changed.notify_all();
        changed.wait(guard, [this] { return open; });
    }

    // Counts the messages received so far, not the senders held now. After ten seconds it returns
    // even when too few came, so the caller has to check what arrived.
    void waitUntilEntered(std::size_t count)
    {
        std::unique_lock guard(lock);
        changed.wait_for(guard, std::chrono::seconds(10), [&] { return got.size() >= count; });
    }

    void release()
    {
        std::lock_guard guard(lock);
        open = true;
        changed.notify_all();
    }

    std::vector<std::vector<BYTE>> received()
    {
        std::lock_guard guard(lock);
        return got;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::vector<BYTE>> got;
    bool open = false;
};

// Frames size bytes with F0 and F7, both counted: sysexOf(8) is F0 1 2 3 4 5 6 F7. The filler
// wraps at 0x80 because data bytes must keep the top bit clear. The size must be at least 2; with
// 0, front would have no element.
std::vector<BYTE> sysexOf(std::size_t size)
{
    std::vector<BYTE> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>(i % 0x80);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

class WinmmMidi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order fixes the device numbers: the recorder's output comes right after Loopback
        // Out, which the listing test relies on.
        provider->addLoopback();
        recorder = provider->addRecorder();
        installMidiProvider(provider);
    }

    void TearDown() override { removeMidiProvider(provider.get()); }

    // Returns the first device whose name matches the caps field, so a name over 31 characters is
    // never found. ADD_FAILURE does not end the test; the caller goes on with 0xFFFF.
    static UINT outputNumber(const std::u16string& name)
    {
        for (UINT id = 0; id < midiOutGetNumDevs(); ++id)
        {
            MIDIOUTCAPSW caps{};
            if (midiOutGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR && caps.szPname == name)
                return id;
        }
        ADD_FAILURE() << "no output of that name";
        return 0xFFFF;
    }

    static UINT inputNumber(const std::u16string& name)
    {
        for (UINT id = 0; id < midiInGetNumDevs(); ++id)
        {
            MIDIINCAPSW caps{};
            if (midiInGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR && caps.szPname == name)
                return id;
        }
        ADD_FAILURE() << "no input of that name";
        return 0xFFFF;
    }

    // EXPECT is used because ASSERT cannot return a value; after a failed open the test goes on
    // with whatever handle is in out. The log gets callbacks up to MOM_CLOSE, so it must outlive
    // the open device.
    HMIDIOUT openOutput(const std::u16string& name, MidiCallbackLog& log)
    {
        HMIDIOUT out = nullptr;
        EXPECT_EQ(midiOutOpen(&out, outputNumber(name),
                              reinterpret_cast<DWORD_PTR>(&MidiCallbackLog::outputProc), log.instance(),
                              CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        return out;
    }

    HMIDIIN openInput(const std::u16string& name, MidiCallbackLog& log)
    {
        HMIDIIN in = nullptr;
        EXPECT_EQ(midiInOpen(&in, inputNumber(name), reinterpret_cast<DWORD_PTR>(&MidiCallbackLog::inputProc),
                             log.instance(), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        return in;
    }

    // googletest builds a new fixture object for each test, so a device added in one test is not
    // seen by the next.
    std::shared_ptr<SimulatedMidiProvider> provider = std::make_shared<SimulatedMidiProvider>();
    std::shared_ptr<SimulatedMidiRecorder> recorder;
};
} // namespace

// Positions are counted from the end of the list: the recorder added here is last, Vesperine comes
// before it and Loopback Out before that.
TEST_F(WinmmMidi, ListsTheProvidersDevicesWithNamesCutToTheCapsField)
{
    provider->addRecorder(u"A Device Name Longer Than Thirty-One Characters");
    const UINT count = midiOutGetNumDevs();
    MIDIOUTCAPSW caps{};
    ASSERT_EQ(midiOutGetDevCapsW(count - 1, &caps, sizeof caps), MMSYSERR_NOERROR);
    // szPname holds 32 characters, so 31 of the name remain beside the terminator.
    EXPECT_EQ(std::u16string(caps.szPname), u"A Device Name Longer Than Thirt");
    EXPECT_EQ(caps.wTechnology, MOD_MIDIPORT);
    EXPECT_EQ(outputNumber(u"Vesperine"), count - 2);
    EXPECT_EQ(outputNumber(u"Loopback Out"), count - 3);
    EXPECT_EQ(inputNumber(u"Loopback In"), midiInGetNumDevs() - 1);

    // A short size fills only that much.
    MIDIOUTCAPSW partial{};
    partial.wTechnology = 77;
    // The size reaches two characters into the name, so 'A' and the space are copied. The third
    // stays 0 from the initialiser, and wTechnology, which lies behind the name, keeps its 77.
    EXPECT_EQ(midiOutGetDevCapsW(count - 1, &partial, offsetof(MIDIOUTCAPSW, szPname) + 2 * sizeof(WCHAR)),
              MMSYSERR_NOERROR);
    EXPECT_EQ(partial.szPname[1], u' ');
    EXPECT_EQ(partial.szPname[2], 0);
    EXPECT_EQ(partial.wTechnology, 77);

    EXPECT_EQ(midiOutGetDevCapsW(count, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    MIDIINCAPSW inCaps{};
    EXPECT_EQ(midiInGetDevCapsW(midiInGetNumDevs(), &inCaps, sizeof inCaps), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(midiOutGetDevCapsW(0, nullptr, sizeof caps), MMSYSERR_INVALPARAM);
}

TEST_F(WinmmMidi, ShortMessagesReachTheDeviceWhileItIsOpenOnce)
{
    MidiCallbackLog log;
    HMIDIOUT out = openOutput(u"Vesperine", log);
    EXPECT_EQ(log.waitFor(MOM_OPEN, 1).size(), 1u);

    HMIDIOUT second = nullptr;
    // An output takes one opener at a time. The next line uses the free loopback, so its refusal
    // is about the callback flag.
    EXPECT_EQ(midiOutOpen(&second, outputNumber(u"Vesperine"), 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
    EXPECT_EQ(midiOutOpen(&second, outputNumber(u"Loopback Out"), 0, 0, CALLBACK_WINDOW), MMSYSERR_INVALFLAG);

    // The status sits in the lowest byte and the data above it: 0x643C90 goes out as 90 3C 64. The
    // status also sets the length, so F8 goes alone and C5 with one data byte.
    EXPECT_EQ(midiOutShortMsg(out, 0x643C90), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutShortMsg(out, 0xF8), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutShortMsg(out, 0x07C5), MMSYSERR_NOERROR);
    // Read without a wait: a short message must have arrived when its call returns.
    EXPECT_EQ(recorder->record(), (std::vector<std::vector<BYTE>>{{0x90, 0x3C, 0x64}, {0xF8}, {0xC5, 0x07}}));

    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    EXPECT_EQ(log.waitFor(MOM_CLOSE, 1).size(), 1u);
    EXPECT_EQ(midiOutShortMsg(out, 0x643C90), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_INVALHANDLE);

    // Closed, the device can be opened again; the old handle stays dead.
    HMIDIOUT again = nullptr;
    ASSERT_EQ(midiOutOpen(&again, outputNumber(u"Vesperine"), 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_NE(again, out);
    EXPECT_EQ(midiOutShortMsg(out, 0x643C90), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(midiOutClose(again), MMSYSERR_NOERROR);
}

TEST_F(WinmmMidi, ALongMessagesBufferStaysWithTheSystemUntilItIsDone)
{
    auto gate = std::make_shared<GateResponder>();
    provider->addOutput(u"Slow Out", gate);
    MidiCallbackLog log;
    HMIDIOUT out = openOutput(u"Slow Out", log);

    MidiBuffer buffer(sysexOf(20));
    EXPECT_EQ(midiOutLongMsg(out, &buffer.header, sizeof(MIDIHDR)), MIDIERR_UNPREPARED);
    ASSERT_EQ(midiOutPrepareHeader(out, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(buffer.header.dwFlags, MHDR_PREPARED);
    ASSERT_EQ(midiOutLongMsg(out, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    // Ensures that the device has begun with the buffer, so the checks below meet one in use and
    // not merely waiting.
    gate->waitUntilEntered(1);

    // Held by the device: it can be neither queued again, nor unprepared, nor
    // can the device close.
    EXPECT_TRUE(buffer.header.dwFlags & MHDR_INQUEUE);
    EXPECT_FALSE(buffer.header.dwFlags & MHDR_DONE);
    EXPECT_EQ(midiOutLongMsg(out, &buffer.header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
    EXPECT_EQ(midiOutUnprepareHeader(out, &buffer.header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
    // The refused close must leave the device open, as the rest of the test still uses it.
    EXPECT_EQ(midiOutClose(out), MIDIERR_STILLPLAYING);

    gate->release();
    // The flags change on another thread, so they are read only once MOM_DONE is logged.
    const auto done = log.waitFor(MOM_DONE, 1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].param1, reinterpret_cast<DWORD_PTR>(&buffer.header));
    EXPECT_EQ(buffer.header.dwFlags, MHDR_PREPARED | MHDR_DONE);
    EXPECT_EQ(gate->received(), std::vector<std::vector<BYTE>>{sysexOf(20)});

    EXPECT_EQ(midiOutUnprepareHeader(out, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(buffer.header.dwFlags, MHDR_DONE);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

namespace
{
// Resets its device from the callback of the first buffer that comes back.
struct ResettingCallback
{
    HMIDIOUT out = nullptr;
    MidiCallbackLog log;
    bool reset = false;

    static void proc(HMIDIOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2)
    {
        auto* self = reinterpret_cast<ResettingCallback*>(instance);
        // Logged before the reset, so the first buffer's entry comes ahead of the second's, even
        // if that one returns during the reset.
        self->log.add({message, param1, param2});
        if (message == MOM_DONE && !self->reset)
        {
            // Set before the call, because the reset itself brings back the second buffer with
            // another MOM_DONE, which must not reset again.
            self->reset = true;
            EXPECT_EQ(midiOutReset(device), MMSYSERR_NOERROR);
        }
    }
};
} // namespace

TEST_F(WinmmMidi, ResetHandsBackTheQueuedBuffersAndSilencesEveryChannel)
{
    auto gate = std::make_shared<GateResponder>();
    provider->addOutput(u"Slow Out", gate);
    ResettingCallback callback;
    ASSERT_EQ(midiOutOpen(&callback.out, outputNumber(u"Slow Out"),
                          reinterpret_cast<DWORD_PTR>(&ResettingCallback::proc),
                          reinterpret_cast<DWORD_PTR>(&callback), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    MidiBuffer first(sysexOf(8));
    MidiBuffer second(sysexOf(9));
    for (MidiBuffer* buffer : {&first, &second})
    {
        ASSERT_EQ(midiOutPrepareHeader(callback.out, &buffer->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(midiOutLongMsg(callback.out, &buffer->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    }
    // Both buffers are queued before the gate opens, so the second is surely waiting when the
    // first one's callback resets.
    gate->waitUntilEntered(1);
    gate->release();

    // The first buffer's callback reset the device while the second waited:
    // the second comes back unsent, then All Notes Off goes to each channel.
    const auto done = callback.log.waitFor(MOM_DONE, 2);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1].param1, reinterpret_cast<DWORD_PTR>(&second.header));
    EXPECT_EQ(second.header.dwFlags, MHDR_PREPARED | MHDR_DONE);
    gate->waitUntilEntered(17);
    const auto sent = gate->received();
    // Exactly 17: the first sysex and one message for each of 16 channels, B0 7B 00 up to BF 7B
    // 00. The second buffer's bytes are not among them.
    ASSERT_EQ(sent.size(), 17u);
    EXPECT_EQ(sent[0], sysexOf(8));
    for (BYTE channel = 0; channel < 16; ++channel)
        EXPECT_EQ(sent[1 + channel], (std::vector<BYTE>{BYTE(0xB0 | channel), 123, 0}));
    EXPECT_EQ(midiOutClose(callback.out), MMSYSERR_NOERROR);
}

TEST_F(WinmmMidi, TheLoopbackCutsLongSysexIntoTheQueuedInputBuffers)
{
    MidiCallbackLog inLog;
    MidiCallbackLog outLog;
    HMIDIIN in = openInput(u"Loopback In", inLog);
    HMIDIOUT out = openOutput(u"Loopback Out", outLog);
    EXPECT_EQ(inLog.waitFor(MIM_OPEN, 1).size(), 1u);
    MidiBuffer buffers[3] = {MidiBuffer(128), MidiBuffer(128), MidiBuffer(128)};
    for (auto& buffer : buffers)
    {
        ASSERT_EQ(midiInPrepareHeader(in, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(midiInAddBuffer(in, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    }

    // The buffers are queued before the start, so the first bytes find a place. The note arrives
    // as MIM_DATA and uses none of them.
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutShortMsg(out, 0x403C90), MMSYSERR_NOERROR);
    MidiBuffer message(sysexOf(300));
    ASSERT_EQ(midiOutPrepareHeader(out, &message.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(out, &message.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);

    const auto filled = inLog.waitFor(MIM_LONGDATA, 3);
    ASSERT_EQ(filled.size(), 3u);
    std::vector<BYTE> joined;
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(filled[i].param1, reinterpret_cast<DWORD_PTR>(&buffers[i].header));
        EXPECT_EQ(buffers[i].header.dwFlags, MHDR_PREPARED | MHDR_DONE);
        const auto part = buffers[i].recorded();
        joined.insert(joined.end(), part.begin(), part.end());
    }
    // 300 bytes fill 128 and 128 and leave 44; the final F7 hands back the third buffer although
    // it is not full.
    EXPECT_EQ(buffers[0].header.dwBytesRecorded, 128u);
    EXPECT_EQ(buffers[1].header.dwBytesRecorded, 128u);
    EXPECT_EQ(buffers[2].header.dwBytesRecorded, 44u);
    EXPECT_EQ(joined, sysexOf(300));
    const auto shorts = inLog.waitFor(MIM_DATA, 1);
    ASSERT_EQ(shorts.size(), 1u);
    EXPECT_EQ(shorts[0].param1, 0x403C90u);

    ASSERT_EQ(outLog.waitFor(MOM_DONE, 1).size(), 1u);
    EXPECT_EQ(midiOutUnprepareHeader(out, &message.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    for (auto& buffer : buffers)
        EXPECT_EQ(midiInUnprepareHeader(in, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    EXPECT_EQ(inLog.waitFor(MIM_CLOSE, 1).size(), 1u);
}

TEST_F(WinmmMidi, StopHandsBackAPartlyFilledBufferAndResetHandsBackTheRest)
{
    MidiCallbackLog log;
    HMIDIIN in = openInput(u"Loopback In", log);
    HMIDIOUT out = nullptr;
    ASSERT_EQ(midiOutOpen(&out, outputNumber(u"Loopback Out"), 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    MidiBuffer partly(16);
    MidiBuffer empty(16);
    for (MidiBuffer* buffer : {&partly, &empty})
    {
        ASSERT_EQ(midiInPrepareHeader(in, &buffer->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(midiInAddBuffer(in, &buffer->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);

    // An unfinished message, then a clock byte that shows it has arrived.
    MidiBuffer unfinished(std::vector<BYTE>{0xF0, 1, 2, 3, 4, 0xF8});
    ASSERT_EQ(midiOutPrepareHeader(out, &unfinished.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(out, &unfinished.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    // The clock byte may stand inside a sysex: it arrives on its own as MIM_DATA and is left out
    // of the buffer.
    ASSERT_EQ(log.waitFor(MIM_DATA, 1).size(), 1u);
    EXPECT_TRUE(log.waitFor(MIM_LONGDATA, 0).empty());

    // Stopping ends only the buffer that has begun to fill; the untouched one stays queued and
    // keeps the device from closing until the reset.
    ASSERT_EQ(midiInStop(in), MMSYSERR_NOERROR);
    auto handed = log.waitFor(MIM_LONGDATA, 1);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].param1, reinterpret_cast<DWORD_PTR>(&partly.header));
    EXPECT_EQ(partly.recorded(), (std::vector<BYTE>{0xF0, 1, 2, 3, 4}));
    EXPECT_TRUE(empty.header.dwFlags & MHDR_INQUEUE);

    EXPECT_EQ(midiInUnprepareHeader(in, &empty.header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
    EXPECT_EQ(midiInClose(in), MIDIERR_STILLPLAYING);
    ASSERT_EQ(midiInReset(in), MMSYSERR_NOERROR);
    // The log keeps the earlier entry, so the reset's buffer is at index 1.
    handed = log.waitFor(MIM_LONGDATA, 2);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1].param1, reinterpret_cast<DWORD_PTR>(&empty.header));
    EXPECT_EQ(empty.header.dwBytesRecorded, 0u);
    EXPECT_EQ(empty.header.dwFlags, MHDR_PREPARED | MHDR_DONE);

    for (MidiBuffer* buffer : {&partly, &empty})
        EXPECT_EQ(midiInUnprepareHeader(in, &buffer->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    // This output has no callback to wait for, so the reset brings the buffer back before it is
    // unprepared.
    EXPECT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutUnprepareHeader(out, &unfinished.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(WinmmMidi, RefusesBadHeadersAndHandles)
{
    HMIDIIN in = nullptr;
    // Not null at first, so the check after the table shows that a failed open clears it.
    HMIDIIN none = reinterpret_cast<HMIDIIN>(1);
    HMIDIOUT out = nullptr;
    ASSERT_EQ(midiInOpen(&in, inputNumber(u"Loopback In"), 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutOpen(&out, outputNumber(u"Vesperine"), 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    MidiBuffer buffer(16);
    MidiBuffer noData(16);
    noData.header.lpData = nullptr;
    MidiBuffer huge(65537);
    // One byte over 64 KB can be prepared; the refusal comes when it is sent.
    ASSERT_EQ(midiOutPrepareHeader(out, &huge.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    MidiBuffer zero(16);
    zero.header.dwBufferLength = 0;
    ASSERT_EQ(midiInPrepareHeader(in, &zero.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);

    // The calls run while the table is filled, from top to bottom. The unprepared input row needs
    // buffer as the refused prepare above it left it, and the two unknown handle rows pass a live
    // handle of the other kind.
    struct Case
    {
        const char* what;
        MMRESULT result;
        MMRESULT expected;
    } cases[] = {
        {"no header", midiInPrepareHeader(in, nullptr, sizeof(MIDIHDR)), MMSYSERR_INVALPARAM},
        {"short size", midiInPrepareHeader(in, &buffer.header, sizeof(MIDIHDR) - 1), MMSYSERR_INVALPARAM},
        {"no data", midiOutPrepareHeader(out, &noData.header, sizeof(MIDIHDR)), MMSYSERR_INVALPARAM},
        {"unprepared input", midiInAddBuffer(in, &buffer.header, sizeof(MIDIHDR)), MIDIERR_UNPREPARED},
        {"empty input buffer", midiInAddBuffer(in, &zero.header, sizeof(MIDIHDR)), MMSYSERR_INVALPARAM},
        {"long message too long", midiOutLongMsg(out, &huge.header, sizeof(MIDIHDR)), MMSYSERR_INVALPARAM},
        {"unknown input", midiInStart(reinterpret_cast<HMIDIIN>(out)), MMSYSERR_INVALHANDLE},
        {"unknown output", midiOutShortMsg(reinterpret_cast<HMIDIOUT>(in), 0x90), MMSYSERR_INVALHANDLE},
        {"no handle", midiOutOpen(nullptr, 0, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM},
        {"bad device", midiInOpen(&none, midiInGetNumDevs(), 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

namespace
{
// A small instrument: answers the request F0 7D 01 F7 with F0 7D 02 F7.
class AnsweringResponder final : public SimulatedMidiResponder
{
public:
    explicit AnsweringResponder(std::shared_ptr<SimulatedMidiInput> answers) : answers(std::move(answers)) {}

    // Compares the whole message, so any other request stays unanswered. The reply goes straight
    // into the input from within the output's delivery.
    void receive(const std::vector<BYTE>& bytes) override
    {
        if (bytes == std::vector<BYTE>{0xF0, 0x7D, 0x01, 0xF7})
            answers->send({0xF0, 0x7D, 0x02, 0xF7});
    }

private:
    const std::shared_ptr<SimulatedMidiInput> answers;
};
} // namespace

TEST_F(WinmmMidi, ASimulatedInstrumentAnswersThroughItsInput)
{
    provider->addOutput(u"Answering Box",
                        std::make_shared<AnsweringResponder>(provider->addInput(u"Answering Box")));
    MidiCallbackLog inLog;
    MidiCallbackLog outLog;
    HMIDIIN in = openInput(u"Answering Box", inLog);
    HMIDIOUT out = openOutput(u"Answering Box", outLog);
    MidiBuffer reply(32);
    ASSERT_EQ(midiInPrepareHeader(in, &reply.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInAddBuffer(in, &reply.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    // Started with a buffer queued before the request goes out, as the reply may come at once.
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);

    MidiBuffer request(std::vector<BYTE>{0xF0, 0x7D, 0x01, 0xF7});
    ASSERT_EQ(midiOutPrepareHeader(out, &request.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(out, &request.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(inLog.waitFor(MIM_LONGDATA, 1).size(), 1u);
    EXPECT_EQ(reply.recorded(), (std::vector<BYTE>{0xF0, 0x7D, 0x02, 0xF7}));

    ASSERT_EQ(outLog.waitFor(MOM_DONE, 1).size(), 1u);
    EXPECT_EQ(midiOutUnprepareHeader(out, &request.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInUnprepareHeader(in, &reply.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
}

TEST(WinmmMidiErrorText, GivesTextsCutToTheBufferAndRefusesUnknownCodes)
{
    WCHAR text[MAXERRORLENGTH];
    ASSERT_EQ(midiOutGetErrorTextW(MIDIERR_STILLPLAYING, text, MAXERRORLENGTH), MMSYSERR_NOERROR);
    EXPECT_EQ(std::u16string(text), u"Buffers are still in use by the device.");
    // The size counts characters and includes the terminator, so 8 leaves seven of the text.
    ASSERT_EQ(midiInGetErrorTextW(MMSYSERR_ALLOCATED, text, 8), MMSYSERR_NOERROR);
    EXPECT_EQ(std::u16string(text), u"The MID");
    EXPECT_EQ(midiInGetErrorTextW(12345, text, MAXERRORLENGTH), MMSYSERR_BADERRNUM);
    // The code is valid; what is refused is a buffer without room even for the terminator.
    EXPECT_EQ(midiInGetErrorTextW(MMSYSERR_ERROR, text, 0), MMSYSERR_INVALPARAM);
}
