#pragma once

// TOrderedArray: an array kept in ascending order of its elements' keys.
//
// The element type is usually a small "sorter" record that wraps a pointer
// and orders by one key of what it points to; its operator< compares the
// keys. Two elements whose keys are equal (neither is below the other) are
// equal for searching, and a new element goes after all elements with an
// equal key, so elements of one key keep the order in which they were added.

#include "base/tarray.h"

template <class T> class TOrderedArray : public TArrayBase<T>
{
public:
    using TArrayBase<T>::TArrayBase;

    TContainer<T>* newInstance() const override
    {
        return new TOrderedArray(0, TArrayBase<T>::kDefaultGrowth);
    }

    std::int32_t insertionIndex(const T& value) override
    {
        const std::int32_t n = this->count();
        if (n == 0 || value < item(0))
            return 0;
        if (!(value < item(n - 1)))
            return n;
        std::int32_t mid = binarySearch(value);
        while (mid < n && !(value < item(mid)))
            ++mid;
        return mid;
    }

    std::int32_t indexOf(const T& value) override
    {
        const std::int32_t n = this->count();
        if (n <= 3)
        {
            for (std::int32_t i = 0; i < n; ++i)
                if (sameKey(item(i), value))
                    return i;
            return -1;
        }
        std::int32_t mid = binarySearch(value);
        if (!sameKey(item(mid), value))
            return -1;
        while (mid > 0 && sameKey(item(mid - 1), value))
            --mid;
        return mid;
    }

private:
    const T& item(std::int32_t index) { return *this->itemAt(index); }

    static bool sameKey(const T& a, const T& b) { return !(a < b) && !(b < a); }

    // The index where the search ended: an element with the value's key when
    // there is one, else a neighbour of the place where the key would go.
    std::int32_t binarySearch(const T& value)
    {
        std::int32_t low = 0;
        std::int32_t high = this->count() - 1;
        std::int32_t mid = 0;
        while (low <= high)
        {
            mid = (low + high) / 2;
            if (value < item(mid))
                high = mid - 1;
            else if (item(mid) < value)
                low = mid + 1;
            else
                break;
        }
        return mid;
    }
};
