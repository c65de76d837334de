// The driver's rings under crafted sequences of pushes and pops, each
// checked against a plain queue, and the output parser that turns crafted
// MIDI bytes into USB MIDI event packets.

#include "driver/Mbuffer.h"
#include "driver/vpbuffer.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"

#include <cstring>
#include <deque>

namespace
{
// Upper bound for the capacities drawn from the input. A small ring fills, empties and wraps
// within a few operations.
constexpr LONG kMaxCapacity = 16;
constexpr int kMaxOperations = 512;

// Fill and free always add up to the capacity.
void checkCounters(CSimpleBuffer& ring, LONG capacity, std::size_t modelSize)
{
    // Checked after each operation, including a refused push or an empty pop, so a failed call
    // must leave the counters as they were.
    FUZZ_CHECK(ring.getFill() == static_cast<LONG>(modelSize));
    FUZZ_CHECK(ring.getFill() + ring.getFree() == capacity);
}

// The low bit of each operation byte picks push (1) or pop (0). The deque says beforehand what the
// ring must answer: a push into a full ring returns 0 and stores nothing, a pop from an empty one
// returns 0.
void runOutRing(FuzzInput& input, LONG capacity)
{
    CVpOutBuffer ring;
    FUZZ_CHECK(ring.createBuffer(capacity, 4) == 0);
    std::deque<ULONG> model;
    for (int i = 0; i < kMaxOperations && !input.empty(); ++i)
    {
        if (input.takeByte() & 1)
        {
            const ULONG packet = input.take<ULONG>();
            const bool room = model.size() < static_cast<std::size_t>(capacity);
            FUZZ_CHECK(ring.pushData(packet) == (room ? 1 : 0));
            if (room)
                model.push_back(packet);
        }
        else
        {
            ULONG packet = 0;
            FUZZ_CHECK(ring.popData(&packet) == (model.empty() ? 0 : 1));
            if (!model.empty())
            {
                FUZZ_CHECK(packet == model.front());
                model.pop_front();
            }
        }
        checkCounters(ring, capacity, model.size());
    }
}

void runInRing(FuzzInput& input, LONG capacity)
{
    CVpInBuffer ring;
    FUZZ_CHECK(ring.createBuffer(capacity, sizeof(VpInEvent)) == 0);
    std::deque<VpInEvent> model;
    for (int i = 0; i < kMaxOperations && !input.empty(); ++i)
    {
        if (input.takeByte() & 1)
        {
            // The byte is read as signed, so 0xFF becomes -1. Zero and negative lengths take no
            // bytes from the input, and the ring must refuse them.
            const auto length = static_cast<LONG>(static_cast<std::int8_t>(input.takeByte()));
            const std::vector<std::uint8_t> bytes = input.takeBytes(length > 0 ? std::size_t(length) : 0);
            const LONGLONG time = input.take<LONGLONG>();
            // An event keeps at most four bytes: a push of length 6 is accepted, but stores the
            // first 4 and records length 4.
            const LONG stored = length < 4 ? length : 4;
            const bool taken = stored > 0 && static_cast<LONG>(bytes.size()) >= stored &&
                               model.size() < static_cast<std::size_t>(capacity);
            // Length 3 with 2 bytes left stops here. Length 10 with 5 left goes on, since the ring
            // may read only the first 4 whatever length it is told.
            if (static_cast<LONG>(bytes.size()) < stored)
                break; // the input ended inside the bytes
            FUZZ_CHECK(ring.pushData(bytes.data(), length, time) == (taken ? 1 : 0));
            if (taken)
            {
                // Zeroed because the comparison after a pop covers the whole data array: the ring
                // must also hand out zeros behind a short event.
                VpInEvent event{};
                std::memcpy(event.data, bytes.data(), std::size_t(stored));
                event.length = stored;
                event.time = time;
                model.push_back(event);
            }
        }
        else
        {
            // Peek before popping: both calls must give the same pointer, or null when the ring is
            // empty.
            VpInEvent* next = ring.getNextEvent();
            VpInEvent* event = ring.popData();
            FUZZ_CHECK(next == event);
            FUZZ_CHECK((event == nullptr) == model.empty());
            if (event)
            {
                const VpInEvent& expected = model.front();
                FUZZ_CHECK(std::memcmp(event->data, expected.data, sizeof expected.data) == 0);
                FUZZ_CHECK(event->length == expected.length && event->time == expected.time);
                model.pop_front();
            }
        }
        checkCounters(ring, capacity, model.size());
    }
}

// One byte holds the operation and its size: 0x0B has its low bit set and 5 above it, so it pushes
// 5 bytes. Counts run from 0 to 127.
void runStatusRing(FuzzInput& input, LONG capacity)
{
    CDevStatusBuffer ring;
    FUZZ_CHECK(ring.createBuffer(capacity, 1) == 0);
    std::deque<BYTE> model;
    for (int i = 0; i < kMaxOperations && !input.empty(); ++i)
    {
        const std::uint8_t operation = input.takeByte();
        const LONG count = operation >> 1;
        if (operation & 1)
        {
            const std::vector<std::uint8_t> bytes = input.takeBytes(std::size_t(count));
            // Near the end of the input fewer bytes than count may come back, so the size really
            // taken is what gets pushed.
            const auto n = static_cast<LONG>(bytes.size());
            // A push is all or nothing: with 14 of 16 bytes used, pushing 3 returns 0 and stores
            // none. A pop, in contrast, hands out as many as there are.
            const bool fits = n > 0 && model.size() + bytes.size() <= static_cast<std::size_t>(capacity);
            FUZZ_CHECK(ring.pushData(bytes.data(), n) == (fits ? n : 0));
            if (fits)
                model.insert(model.end(), bytes.begin(), bytes.end());
        }
        else
        {
            // The extra element keeps the buffer pointer valid when count is 0.
            std::vector<BYTE> out(std::size_t(count) + 1);
            const LONG n = ring.popData(out.data(), count);
            FUZZ_CHECK(n == std::min<LONG>(count, static_cast<LONG>(model.size())));
            for (LONG k = 0; k < n; ++k)
            {
                FUZZ_CHECK(out[std::size_t(k)] == model.front());
                model.pop_front();
            }
        }
        checkCounters(ring, capacity, model.size());
    }
}

// The parser packs the bytes of a chunk into packets: each carries as many
// MIDI bytes as its Code Index Number says, the unused ones 0, and no chunk
// yields more packets than it has bytes.
void runParser(FuzzInput& input)
{
    constexpr LONG kRoom = 256;
    // One ring serves all chunks, so a MIDI message may be split between two calls.
    CVpOutBuffer ring;
    FUZZ_CHECK(ring.createBuffer(kRoom, 4) == 0);
    while (!input.empty())
    {
        const std::vector<std::uint8_t> chunk = input.takeShortRun();
        ring.evaluateMidiOutData(chunk.data(), static_cast<LONG>(chunk.size()));
        // Holds for this chunk alone because the loop below empties the ring before the next one.
        FUZZ_CHECK(ring.getFill() <= static_cast<LONG>(chunk.size()));
        ULONG value = 0;
        while (ring.popData(&value))
        {
            BYTE packet[4];
            std::memcpy(packet, &value, 4);
            // The low four bits of the first byte are the Code Index Number. For a length of 2,
            // only packet[3] must be 0.
            const BYTE length = usbMidiInLengthTable[packet[0] & 0x0F];
            for (BYTE k = length; k < 3; ++k)
                FUZZ_CHECK(packet[1 + k] == 0);
        }
    }
}
} // namespace

void fuzzPacketRing(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t choice = input.takeByte();
    // Gives 1 to 16, never 0. A choice of 0x2A selects case 2 with its low bits, and 10 above them
    // makes the capacity 11, so the status ring gets 176 bytes.
    const LONG capacity = 1 + LONG(choice >> 2) % kMaxCapacity;
    switch (choice & 3)
    {
    case 0:
        runOutRing(input, capacity);
        break;
    case 1:
        runInRing(input, capacity);
        break;
    case 2:
        // Scaled to between 16 and 256 bytes, as one push here can bring up to 127.
        runStatusRing(input, capacity * 16);
        break;
    default:
        runParser(input);
        break;
    }
}
