#pragma once

// The output side of the layer's text conversions (code pages, folding),
// which share the system's conventions: a destination size of 0 asks only
// for the size needed, and a destination that is too small makes the call
// fail rather than return a cut text.

#include <climits>
#include <cstddef>

template <typename Unit> class UnitSink
{
public:
    // Without a destination the sink only counts; with one it stops at its
    // end.
    UnitSink(Unit* destination, int capacity) : destination(destination), capacity(capacity) {}

    // False when the unit does not fit (the destination is full, or the count
    // would not fit the int the calls return).
    bool put(Unit unit)
    {
        if (destination)
        {
            if (count == capacity)
                return false;
            destination[count] = unit;
        }
        else if (count == INT_MAX)
        {
            return false;
        }
        ++count;
        return true;
    }

    // The units of a run one after the other, as put would place them: as
    // many as fit, and false when not all of them did.
    template <typename Source> bool putRun(const Source* units, int length)
    {
        const int room = destination ? capacity - count : INT_MAX - count;
        const int fitting = length < room ? length : room;
        if (destination)
            for (int i = 0; i < fitting; ++i)
                destination[count + i] = static_cast<Unit>(units[i]);
        count += fitting;
        return fitting == length;
    }

    int written() const { return count; }

private:
    Unit* destination;
    int capacity;
    int count = 0;
};

// The unit count of a terminated source text, terminator included, as the
// calls take it for a source length of -1; -1 when it does not fit an int.
template <typename Unit> int terminatedUnitCount(const Unit* source)
{
    std::size_t length = 0;
    while (source[length] != 0)
        ++length;
    return length + 1 > INT_MAX ? -1 : static_cast<int>(length + 1);
}
