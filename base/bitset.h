#pragma once

// BitSet: a growable set of bits, kept in 32-bit words (bit i is bit i % 32
// of word i / 32). Setting, clearing or toggling a bit beyond the size grows
// the set to hold it; bits at and above the size are always clear.
//
// IDSet: a BitSet that hands out unique numbers from a base (receiver numbers
// from 1000, menu command IDs from 100) and takes them back.
//
// Neither locks: their users do.

#include <cstdint>

class BitSet
{
public:
    BitSet() = default;
    explicit BitSet(std::uint32_t bits);
    BitSet(const BitSet& other);
    BitSet& operator=(const BitSet& other);
    virtual ~BitSet();

    std::uint32_t getSize() const { return bitCount; }
    // Grows or shrinks the set; bits dropped by shrinking are gone for good.
    void setSize(std::uint32_t bits);

    void set(std::uint32_t bit);
    void clear(std::uint32_t bit);
    void toggle(std::uint32_t bit);
    // False for a bit beyond the size.
    bool test(std::uint32_t bit) const;
    void setAll();
    void clearAll();

    bool isEmpty() const;
    // The number of set bits among the first n (-1: the whole set).
    std::int32_t countSet(std::int32_t n = -1) const;
    // Index of the lowest set bit; kNone when no bit is set.
    std::int32_t firstSet() const;
    // Index of the lowest clear bit; kNone for a set of size 0, kAllSet when every bit is set.
    std::int32_t firstClear() const;
    // Index of the highest set bit; kNone when no bit is set.
    std::int32_t lastSet() const;

    static constexpr std::int32_t kAllSet = -1;
    static constexpr std::int32_t kNone = -2;

    // Whole words: 0 beyond the set, writes beyond it ignored.
    std::uint32_t getWord(std::uint32_t index) const;
    void setWord(std::uint32_t index, std::uint32_t value);

    bool operator==(const BitSet& other) const;
    bool operator!=(const BitSet& other) const { return !(*this == other); }
    // Combine word by word with a set of the same size; with another size nothing changes.
    BitSet& operator&=(const BitSet& other);
    BitSet& operator|=(const BitSet& other);
    BitSet& operator^=(const BitSet& other);

protected:
    // Called after every change through set, clear, toggle, setAll and clearAll.
    virtual void changed() {}

private:
    // Grows the set so that it holds the bit; false when it cannot.
    bool reach(std::uint32_t bit);
    // Clears the bits of the last word that lie beyond the size.
    void clearTail();
    template <class Combine> BitSet& combine(const BitSet& other, Combine combineWords);

    std::uint32_t bitCount = 0;
    std::uint32_t wordCount = 0;
    std::uint32_t* words = nullptr;
};

class IDSet : public BitSet
{
public:
    // Starts with growthStep free IDs; when all are taken, the set grows by
    // growthStep more.
    IDSet(std::int32_t base, std::int32_t growthStep);

    // The lowest free ID, now taken.
    std::int32_t allocate();
    // Gives an ID back. IDs below the base were never handed out and are ignored.
    void release(std::int32_t id);

private:
    std::int32_t base;
    std::int32_t growthStep;
};
