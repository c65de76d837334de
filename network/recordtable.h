#pragma once

// RecordTable: the records of one remote call's values, by key (an object
// written, an id read), for the further mentions of them that follow. A call
// may carry tens of thousands of values, so a value costs one lookup in a
// hash table, never a walk over the values before it.
//
// Open addressing in a power-of-two table kept at most half full; a call of
// a few values fits the slots held inline and allocates nothing. Keys read
// from a peer's bytes are mixed with a seed drawn once per process, so that
// a peer cannot pick ids that all land in one run of slots.
//
// Threads: one table is used by one thread; recordTableProbes counts the
// calling thread's lookups.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <type_traits>

// How many slots the record tables of the calling thread have looked at so
// far: at least one per lookup, and close to one while the tables stay half
// empty. For tests that hold what a call's lookups cost.
inline std::uint64_t& recordTableProbes()
{
    thread_local std::uint64_t probes = 0;
    return probes;
}

template <class Key, class Value> class RecordTable
{
    static_assert(std::is_trivially_copyable_v<Key> && sizeof(Key) <= sizeof(std::uint64_t));

public:
    RecordTable() = default;
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    // The value recorded under the key; null when none is.
    Value* find(Key key)
    {
        Slot& slot = slotOf(key);
        return slot.used ? &slot.value : nullptr;
    }

    // Records the value under the key; false, with nothing changed, when the
    // key has a value already.
    bool add(Key key, Value value)
    {
        if ((count + 1) * 2 > capacity)
            grow();
        Slot& slot = slotOf(key);
        if (slot.used)
            return false;
        slot = Slot{key, value, true};
        ++count;
        return true;
    }

    // Calls visit(key, value) for every record, in no particular order.
    template <class Visit> void forEach(Visit visit) const
    {
        for (std::size_t i = 0; i < capacity; ++i)
            if (slots[i].used)
                visit(slots[i].key, slots[i].value);
    }

private:
    struct Slot
    {
        Key key{};
        Value value{};
        bool used = false;
    };

    static constexpr std::size_t kInlineSlots = 16;

    static std::uint64_t seed()
    {
        static const std::uint64_t drawn = []
        {
            std::random_device device;
            return (std::uint64_t{device()} << 32) ^ device();
        }();
        return drawn;
    }

    // The finaliser of splitmix64 over the seeded key: every bit of the key
    // moves the slot.
    static std::uint64_t hash(Key key)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &key, sizeof key);
        bits += seed();
        bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ULL;
        bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBULL;
        return bits ^ (bits >> 31);
    }

    // The slot that holds the key, or the empty one where it would go.
    Slot& slotOf(Key key)
    {
        const std::size_t mask = capacity - 1;
        std::uint64_t& probes = recordTableProbes();
        for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask)
        {
            ++probes;
            if (!slots[i].used || slots[i].key == key)
                return slots[i];
        }
    }

    void grow()
    {
        const std::size_t oldCapacity = capacity;
        Slot* const old = slots;
        std::unique_ptr<Slot[]> kept = std::move(heapSlots);
        capacity *= 2;
        heapSlots = std::make_unique<Slot[]>(capacity);
        slots = heapSlots.get();
        for (std::size_t i = 0; i < oldCapacity; ++i)
            if (old[i].used)
                slotOf(old[i].key) = old[i];
    }

    std::size_t count = 0;
    std::size_t capacity = kInlineSlots;
    Slot inlineSlots[kInlineSlots];
    std::unique_ptr<Slot[]> heapSlots;
    Slot* slots = inlineSlots;
};
