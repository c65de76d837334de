/*
 * Implements the bit set on an array of 32-bit words and the ID allocator on top of it. Changes of
 * single bits first pass through reach, which grows the array by setSize when needed. Operations
 * that could leave bits beyond the size end with clearTail, and the whole-word scans, counts and
 * comparisons rely on that. IDSet takes the lowest clear bit as the next ID and adds its base.
 */
#include "base/bitset.h"

#include <algorithm>
#include <bit>
#include <new>

namespace
{
// Rounds up without the overflow that bits + 31 would have near the top of the range: 32 bits give
// 1 word, 33 give 2. Zero is handled apart because bits - 1 would wrap.
constexpr std::uint32_t wordsFor(std::uint32_t bits)
{
    return bits == 0 ? 0 : ((bits - 1) >> 5) + 1;
}
} // namespace

BitSet::BitSet(std::uint32_t bits)
{
    setSize(bits);
}

BitSet::BitSet(const BitSet& other)
{
    *this = other;
}

BitSet& BitSet::operator=(const BitSet& other)
{
    if (this == &other)
        return *this;
    if (wordCount != other.wordCount)
    {
        std::uint32_t* copy = other.wordCount ? new (std::nothrow) std::uint32_t[other.wordCount] : nullptr;
        if (other.wordCount && !copy)
            return *this; // no memory: keep what was there
        delete[] words;
        words = copy;
        wordCount = other.wordCount;
    }
    std::copy(other.words, other.words + wordCount, words);
    bitCount = other.bitCount;
    return *this;
}

BitSet::~BitSet()
{
    delete[] words;
}

void BitSet::setSize(std::uint32_t bits)
{
    const std::uint32_t newWordCount = wordsFor(bits);
    if (newWordCount != wordCount)
    {
        std::uint32_t* resized = nullptr;
        if (newWordCount)
        {
            // The parentheses zero the words, so bits gained by growing start clear.
            resized = new (std::nothrow) std::uint32_t[newWordCount]();
            if (!resized)
                return;
            std::copy(words, words + std::min(wordCount, newWordCount), resized);
        }
        delete[] words;
        words = resized;
        wordCount = newWordCount;
    }
    bitCount = bits;
    // Needed even when the word count stays: going from 40 bits to 35 keeps two words, and bits 35
    // to 39 must not return when the set grows again.
    clearTail();
}

void BitSet::clearTail()
{
    if (const std::uint32_t used = bitCount & 31)
        words[wordCount - 1] &= (1u << used) - 1;
}

bool BitSet::reach(std::uint32_t bit)
{
    if (bit < bitCount)
        return true;
    if (bit == UINT32_MAX)
        return false; // a size of bit + 1 does not exist
    setSize(bit + 1);
    // setSize reports no failure; without memory it leaves the old size, which this test notices.
    return bit < bitCount;
}

void BitSet::set(std::uint32_t bit)
{
    if (!reach(bit))
        return;
    words[bit >> 5] |= 1u << (bit & 31);
    changed();
}

void BitSet::clear(std::uint32_t bit)
{
    if (!reach(bit))
        return;
    words[bit >> 5] &= ~(1u << (bit & 31));
    changed();
}

void BitSet::toggle(std::uint32_t bit)
{
    if (!reach(bit))
        return;
    words[bit >> 5] ^= 1u << (bit & 31);
    changed();
}

bool BitSet::test(std::uint32_t bit) const
{
    return bit < bitCount && ((words[bit >> 5] >> (bit & 31)) & 1u) != 0;
}

void BitSet::setAll()
{
    std::fill(words, words + wordCount, ~0u);
    clearTail(); // bits beyond the size would appear when the set grows
    changed();
}

void BitSet::clearAll()
{
    std::fill(words, words + wordCount, 0u);
    changed();
}

bool BitSet::isEmpty() const
{
    return std::all_of(words, words + wordCount, [](std::uint32_t word) { return word == 0; });
}

std::int32_t BitSet::countSet(std::int32_t n) const
{
    const std::uint32_t limit = n < 0 ? bitCount : std::min(static_cast<std::uint32_t>(n), bitCount);
    std::int32_t count = 0;
    for (std::uint32_t i = 0; i < (limit >> 5); ++i)
        count += std::popcount(words[i]);
    // For n = 40, word 0 is counted whole and word 1 under the mask 0xFF. With no rest, the word
    // at limit >> 5 may lie past the array and is not read.
    if (const std::uint32_t rest = limit & 31)
        count += std::popcount(words[limit >> 5] & ((1u << rest) - 1));
    return count;
}

std::int32_t BitSet::firstSet() const
{
    for (std::uint32_t i = 0; i < wordCount; ++i)
        if (words[i])
            return static_cast<std::int32_t>((i << 5) + std::countr_zero(words[i]));
    return kNone;
}

std::int32_t BitSet::firstClear() const
{
    if (bitCount == 0)
        return kNone;
    for (std::uint32_t i = 0; i < wordCount; ++i)
    {
        std::uint32_t clearBits = ~words[i];
        // Inverting turns the clear tail into ones. A full set of 20 bits would give 0xFFF00000
        // and the false answer 20; the mask leaves 0, so the result is kAllSet.
        if (i == wordCount - 1 && (bitCount & 31))
            clearBits &= (1u << (bitCount & 31)) - 1;
        if (clearBits)
            return static_cast<std::int32_t>((i << 5) + std::countr_zero(clearBits));
    }
    return kAllSet;
}

std::int32_t BitSet::lastSet() const
{
    for (std::uint32_t i = wordCount; i-- > 0;)
        if (words[i])
            return static_cast<std::int32_t>((i << 5) + 31 - std::countl_zero(words[i]));
    return kNone;
}

std::uint32_t BitSet::getWord(std::uint32_t index) const
{
    return index < wordCount ? words[index] : 0;
}

void BitSet::setWord(std::uint32_t index, std::uint32_t value)
{
    if (index >= wordCount)
        return;
    words[index] = value;
    clearTail();
}

bool BitSet::operator==(const BitSet& other) const
{
    // Equal sizes mean equal word counts, and the clear tails let whole words be compared.
    return bitCount == other.bitCount && std::equal(words, words + wordCount, other.words);
}

// The tails stay clear without clearTail, since and, or and xor of two zero bits give zero.
template <class Combine> BitSet& BitSet::combine(const BitSet& other, Combine combineWords)
{
    if (bitCount == other.bitCount)
        for (std::uint32_t i = 0; i < wordCount; ++i)
            words[i] = combineWords(words[i], other.words[i]);
    return *this;
}

BitSet& BitSet::operator&=(const BitSet& other)
{
    return combine(other, [](std::uint32_t a, std::uint32_t b) { return a & b; });
}

BitSet& BitSet::operator|=(const BitSet& other)
{
    return combine(other, [](std::uint32_t a, std::uint32_t b) { return a | b; });
}

BitSet& BitSet::operator^=(const BitSet& other)
{
    return combine(other, [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
}

IDSet::IDSet(std::int32_t base, std::int32_t growthStep)
    : BitSet(static_cast<std::uint32_t>(std::max(growthStep, 0))), base(base), growthStep(growthStep)
{
}

std::int32_t IDSet::allocate()
{
    std::int32_t index = firstClear();
    if (index < 0)
    {
        // The old size is the first new bit. With base 1000, step 8 and all 8 taken, index 8 gives
        // ID 1008 and the size becomes 16. Size 0 also comes here and gives index 0.
        index = static_cast<std::int32_t>(getSize());
        setSize(getSize() + static_cast<std::uint32_t>(std::max(growthStep, 0)));
    }
    set(static_cast<std::uint32_t>(index)); // grows the set when the step added nothing
    return base + index;
}

void IDSet::release(std::int32_t id)
{
    if (id < base)
        return;
    clear(static_cast<std::uint32_t>(id - base));
}
