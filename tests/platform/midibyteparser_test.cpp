/*
 * Checks how MidiByteParser cuts raw bytes into short and system-exclusive messages, and how many
 * bytes SimulatedMidiInput keeps while its receiver is held up. The parser cases compare the text
 * gathered by TextSink. The queue test needs the input to deliver on another thread than the one
 * that sends, because BlockingSink stays inside its first call until the test releases it.
 */
#include "platform/win32/midibyteparser.h"
#include "platform/win32/simulatedmidiinput.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace
{
// Writes what a sink gets as text: "S:packed" for short messages in hex,
// "X:" and the bytes for each system-exclusive piece.
class TextSink final : public MidiInputSink
{
public:
    void receiveShort(DWORD message) override
    {
        char text[16];
        // The status is the lowest byte and the data bytes follow above it, so 90 3C 40 is written
        // as 403C90.
        std::snprintf(text, sizeof text, "S:%06X ", message);
        out += text;
    }

    void receiveSysex(const BYTE* data, std::size_t size) override
    {
        out += "X:";
        for (std::size_t i = 0; i < size; ++i)
        {
            char text[4];
            std::snprintf(text, sizeof text, "%02X", data[i]);
            out += text;
        }
        out += ' ';
    }

    std::string out;
};
} // namespace

TEST(MidiByteParser, SplitsAStreamIntoTheMessagesAnInputDelivers)
{
    struct Case
    {
        const char* what;
        // Each inner vector is one call of parse on the same parser, so a message may begin in one
        // piece and end in the next. A system-exclusive message is passed on piece by piece, which
        // is why the second part, 03F7, has no F0.
        std::vector<std::vector<BYTE>> pieces;
        std::string expected;
    } cases[] = {
        {"running status", {{0x90, 0x3C, 0x40, 0x3E, 0x41}}, "S:403C90 S:413E90 "},
        {"two-byte message", {{0xC5, 0x07}}, "S:0007C5 "},
        {"real time inside a message", {{0x90, 0xF8, 0x3C, 0x40}}, "S:0000F8 S:403C90 "},
        {"message across pieces", {{0x90, 0x3C}, {0x40}}, "S:403C90 "},
        {"sysex across pieces", {{0xF0, 0x01, 0x02}, {0x03, 0xF7}}, "X:F00102 X:03F7 "},
        {"real time inside sysex", {{0xF0, 0x01, 0xF8, 0x02, 0xF7}}, "X:F001 S:0000F8 X:02F7 "},
        {"status ends unfinished sysex", {{0xF0, 0x01, 0x90, 0x3C, 0x40}}, "X:F001 S:403C90 "},
        {"sysex cancels running status", {{0x90, 0x3C, 0x40, 0xF0, 0xF7, 0x3C, 0x40}}, "S:403C90 X:F0F7 "},
        {"data without status", {{0x3C, 0x40}}, ""},
        {"stray end of sysex", {{0xF7, 0xFE}}, "S:0000FE "},
        {"song position", {{0xF2, 0x01, 0x02}}, "S:0201F2 "},
    };
    for (const auto& c : cases)
    {
        TextSink sink;
        MidiByteParser parser(sink);
        for (const auto& piece : c.pieces)
            parser.parse(piece.data(), piece.size());
        EXPECT_EQ(sink.out, c.expected) << c.what;
    }
}

namespace
{
// Blocks in its first call until released.
class BlockingSink final : public MidiInputSink
{
public:
    void receiveShort(DWORD) override
    {
        std::unique_lock guard(lock);
        entered = true;
        changed.notify_all();
        // Waiting gives up the lock, so waitEntered and release can take it meanwhile. As released
        // stays true, later calls return at once.
        changed.wait(guard, [this] { return released; });
    }
    void receiveSysex(const BYTE*, std::size_t) override {}

    void waitEntered()
    {
        std::unique_lock guard(lock);
        // The time limit keeps the test from hanging if the sink is never called.
        changed.wait_for(guard, std::chrono::seconds(10), [this] { return entered; });
    }
    void release()
    {
        std::lock_guard guard(lock);
        released = true;
        changed.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
};
} // namespace

TEST(SimulatedMidiInput, KeepsAtMostItsLimitWhileNobodyTakesTheBytes)
{
    SimulatedMidiInput input(u"Bounded In");
    BlockingSink sink;
    ASSERT_TRUE(input.open(sink));
    const BYTE clock = 0xF8;
    input.send(&clock, 1);
    // Once the sink holds the clock byte, the queue is empty, so a flood of queueLimit + 10 bytes
    // loses exactly 10. Sent earlier, it might find that byte still queued and lose 11.
    sink.waitEntered();

    const std::vector<BYTE> flood(SimulatedMidiInput::queueLimit + 10, 0xFE);
    input.send(flood);
    EXPECT_EQ(input.lostBytes(), 10u);
    sink.release();
    input.close();
}
