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
// lookups of the tables the calling thread has ended.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <type_traits>

// How many slots the record tables that the calling thread ended have looked
// at: at least one per lookup, and close to one while the tables stay half
// empty. For tests that hold what a call's lookups cost.
inline std::uint64_t& recordTableProbes()
{
    thread_local std::uint64_t probes = 0;
    return probes;
}

template <class Key, class Value> class RecordTable
{
    static_assert(std::is_trivially_copyable_v<Key> && sizeof(Key) <= sizeof(std::uint64_t));
    static_assert(std::is_trivially_copyable_v<Value>);

public:
    RecordTable() = default;
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;
    ~RecordTable() { recordTableProbes() += probes; }

    // The value recorded under the key; null when none is.
    Value* find(Key key)
    {
        const std::size_t at = slotOf(key);
        return isUsed(at) ? &slots[at].value : nullptr;
    }

    // Records the value under the key; false, with nothing changed, when the
    // key has a value already.
    bool add(Key key, Value value)
    {
        if ((count + 1) * 2 > capacity)
            grow();
        const std::size_t at = slotOf(key);
        if (isUsed(at))
            return false;
        slots[at] = Slot{key, value};
        used[at / 64] |= std::uint64_t{1} << (at % 64);
        ++count;
        return true;
    }

    // Calls visit(key, value) for every record, in no particular order.
    template <class Visit> void forEach(Visit visit) const
    {
        for (std::size_t word = 0; word * 64 < capacity; ++word)
            for (std::uint64_t bits = used[word]; bits != 0; bits &= bits - 1)
            {
                const Slot& slot = slots[word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))];
                visit(slot.key, slot.value);
            }
    }

private:
    // A slot is left unset until a record goes there; the bits of used tell
    // which slots hold one, so that a table costs nothing to make.
    struct Slot
    {
        Key key;
        Value value;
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
    std::uint64_t hash(Key key) const
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &key, sizeof key);
        bits += mix;
        bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ULL;
        bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBULL;
        return bits ^ (bits >> 31);
    }

    bool isUsed(std::size_t at) const { return (used[at / 64] >> (at % 64)) & 1; }

    // The slot that holds the key, or the empty one where it would go.
    std::size_t slotOf(Key key)
    {
        const std::size_t mask = capacity - 1;
        for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask)
        {
            ++probes;
            if (!isUsed(i) || slots[i].key == key)
                return i;
        }
    }

    void grow()
    {
        const std::size_t oldCapacity = capacity;
        Slot* const old = slots;
        const std::uint64_t* const oldUsed = used;
        std::unique_ptr<Slot[]> keptSlots = std::move(heapSlots);
        std::unique_ptr<std::uint64_t[]> keptUsed = std::move(heapUsed);
        capacity *= 2;
        heapSlots.reset(new Slot[capacity]);
        heapUsed = std::make_unique<std::uint64_t[]>((capacity + 63) / 64);
        slots = heapSlots.get();
        used = heapUsed.get();
        for (std::size_t i = 0; i < oldCapacity; ++i)
            if ((oldUsed[i / 64] >> (i % 64)) & 1)
            {
                const std::size_t at = slotOf(old[i].key);
                slots[at] = old[i];
                used[at / 64] |= std::uint64_t{1} << (at % 64);
            }
    }

    std::size_t count = 0;
    std::size_t capacity = kInlineSlots;
    // Drawn once per process, taken once per table.
    const std::uint64_t mix = seed();
    // This table's lookups, added to the thread's count when it goes.
    std::uint64_t probes = 0;
    Slot inlineSlots[kInlineSlots];
    std::uint64_t inlineUsed[1] = {};
    std::unique_ptr<Slot[]> heapSlots;
    std::unique_ptr<std::uint64_t[]> heapUsed;
    Slot* slots = inlineSlots;
    std::uint64_t* used = inlineUsed;
};
