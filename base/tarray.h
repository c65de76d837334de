#pragma once

// Arrays of plain values: TArrayBase holds the storage and the growth rule,
// TArray appends and searches linearly, TOrderedArray (torderedarray.h) keeps
// its elements sorted.
//
// Growth, when an insertion finds the array full: a step of 0 keeps the size
// fixed (the insertion is refused), a positive step n adds n slots, and -1
// doubles the capacity, starting at 10 slots. Slots beyond the count always
// hold the default value.

#include "base/tcontainer.h"

#include <cstdint>
#include <new>

template <class T> class TArrayIterator;

template <class T> class TArrayBase : public TContainer<T>
{
public:
    static constexpr std::int32_t kDefaultGrowth = 10;
    static constexpr std::int32_t kDoubling = -1;

    explicit TArrayBase(std::int32_t capacity = 0, std::int32_t growth = kDefaultGrowth) : growth(growth)
    {
        if (capacity > 0)
            allocate(capacity);
    }
    TArrayBase(const TArrayBase& other) : TContainer<T>(other), growth(other.growth)
    {
        if (other.itemCount == 0)
            return;
        allocate(other.itemCount);
        if (!items)
            return;
        for (std::int32_t i = 0; i < other.itemCount; ++i)
            items[i] = other.items[i];
        itemCount = other.itemCount;
    }
    TArrayBase& operator=(const TArrayBase&) = delete;
    ~TArrayBase() override { delete[] items; }

    // The index at which add inserts the value.
    virtual std::int32_t insertionIndex(const T& value) = 0;
    // The index of an element equal to the value, or -1.
    virtual std::int32_t indexOf(const T& value) = 0;

    std::int32_t count() const override { return itemCount; }
    std::int32_t size() const override { return capacity; }
    std::int32_t getGrowth() const { return growth; }

    bool add(const T& value) override { return insertAt(insertionIndex(value), value); }

    bool remove(const T& value) override
    {
        const std::int32_t index = indexOf(value);
        return index >= 0 && removeAt(index);
    }

    bool removeAt(std::int32_t index) override
    {
        if (index < 0 || index >= itemCount)
            return false;
        for (std::int32_t i = index; i < itemCount - 1; ++i)
            items[i] = items[i + 1];
        items[--itemCount] = *this->getDefault();
        return true;
    }

    void removeAll() override
    {
        for (std::int32_t i = 0; i < itemCount; ++i)
            items[i] = *this->getDefault();
        itemCount = 0;
    }

    T* at(std::int32_t index) override
    {
        return index >= 0 && index < itemCount ? &items[index] : this->getDefault();
    }

    T* lookup(const T& value) override
    {
        const std::int32_t index = indexOf(value);
        return index >= 0 ? &items[index] : this->getDefault();
    }

    bool contains(const T& value) override { return indexOf(value) >= 0; }

    std::int32_t countEqual(const T& value) override
    {
        std::int32_t equal = 0;
        for (std::int32_t i = 0; i < itemCount; ++i)
            if (items[i] == value)
                ++equal;
        return equal;
    }

    TIterator<T>* newIterator() override { return new TArrayIterator<T>(*this); }

    // Inserts the value before the element at index (index == count appends).
    // False for an index outside 0..count, or when the array is full and
    // cannot grow.
    bool insertAt(std::int32_t index, const T& value)
    {
        if (index < 0 || index > itemCount)
            return false;
        if (itemCount == capacity)
        {
            // The value may live in the block that growing replaces.
            const T copy = value;
            return grow() && insertAt(index, copy);
        }
        for (std::int32_t i = itemCount; i > index; --i)
            items[i] = items[i - 1];
        items[index] = value;
        ++itemCount;
        return true;
    }

    // Gives the array room for exactly n elements, dropping those beyond n.
    // Size 0 frees the storage. False, with nothing changed, when the new block
    // cannot be allocated.
    bool resize(std::int32_t newCapacity)
    {
        if (newCapacity < 0)
            return false;
        if (newCapacity == 0)
        {
            removeAll();
            delete[] items;
            items = nullptr;
            capacity = 0;
            return true;
        }
        T* block = new (std::nothrow) T[static_cast<std::size_t>(newCapacity)];
        if (!block)
            return false;
        if (itemCount > newCapacity)
            itemCount = newCapacity;
        for (std::int32_t i = 0; i < itemCount; ++i)
            block[i] = items[i];
        delete[] items;
        items = block;
        capacity = newCapacity;
        return true;
    }

protected:
    T* itemAt(std::int32_t index) { return &items[index]; }

private:
    friend class TArrayIterator<T>;

    void allocate(std::int32_t slots)
    {
        items = new (std::nothrow) T[static_cast<std::size_t>(slots)];
        capacity = items ? slots : 0;
    }

    bool grow()
    {
        std::int64_t newCapacity;
        if (growth > 0)
            newCapacity = std::int64_t{capacity} + growth;
        else if (growth < 0)
            newCapacity = capacity == 0 ? 10 : std::int64_t{capacity} * 2;
        else
            return false;
        if (newCapacity > INT32_MAX)
            return false;
        return resize(static_cast<std::int32_t>(newCapacity));
    }

    std::int32_t capacity = 0;
    std::int32_t growth;
    std::int32_t itemCount = 0;
    T* items = nullptr;
};

// An array in insertion order, searched linearly.
template <class T> class TArray : public TArrayBase<T>
{
public:
    using TArrayBase<T>::TArrayBase;

    TContainer<T>* newInstance() const override { return new TArray(0, TArrayBase<T>::kDefaultGrowth); }

    std::int32_t insertionIndex(const T&) override { return this->count(); }

    std::int32_t indexOf(const T& value) override
    {
        for (std::int32_t i = 0; i < this->count(); ++i)
            if (*this->itemAt(i) == value)
                return i;
        return -1;
    }
};

template <class T> class TArrayIterator : public TIterator<T>
{
public:
    explicit TArrayIterator(TArrayBase<T>& array) : array(array) {}

    bool isDone() const override { return position < 0 || position >= array.itemCount; }
    T* next() override { return isDone() ? array.getDefault() : &array.items[position++]; }
    T* previous() override { return isDone() ? array.getDefault() : &array.items[position--]; }
    T* current() override { return isDone() ? array.getDefault() : &array.items[position]; }
    void first() override { position = 0; }
    void last() override { position = array.itemCount - 1; }

private:
    TArrayBase<T>& array;
    std::int32_t position = 0;
};
