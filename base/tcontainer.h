#pragma once

// TContainer and TIterator: the common interface of the containers of plain
// values (pointers, small records, strings).
//
// Elements are copied in and out by value; a container never owns what a
// pointer element points to. Every container holds a default-constructed T,
// and operations that answer an element's address answer the address of that
// default when there is no such element, so callers always get a valid
// pointer. Callers only read through such an answer: writing through it
// would change what every later miss answers.
//
// Element addresses stay valid only until the container's storage changes
// (an insertion that grows an array, any removal). Iterators are not told of
// changes.

#include <cstdint>

template <class T> class TIterator;

template <class T> class TContainer
{
public:
    virtual ~TContainer() = default;

    // A new, empty container of the same class; the caller deletes it.
    virtual TContainer* newInstance() const = 0;

    virtual std::int32_t count() const = 0;
    virtual bool isEmpty() const { return count() == 0; }
    // Storage size: the capacity of arrays, the bucket count of hash tables,
    // the element count of lists.
    virtual std::int32_t size() const { return count(); }

    virtual bool add(const T& value) = 0;
    // Removes the element the iterator stands on (the first one equal to it).
    virtual bool removeCurrent(TIterator<T>& iterator)
    {
        const T value = *iterator.current();
        return remove(value);
    }
    // Removes the first element equal to the value.
    virtual bool remove(const T& value) = 0;
    virtual bool removeAt(std::int32_t index) = 0;
    virtual void removeAll() = 0;

    // The index-th element in iteration order.
    virtual T* at(std::int32_t index)
    {
        if (index < 0 || index >= count())
            return getDefault();
        TIterator<T>* iterator = newIterator();
        for (std::int32_t i = 0; i < index; ++i)
            iterator->next();
        T* element = iterator->current();
        delete iterator;
        return element;
    }
    // The first element equal to the value.
    virtual T* lookup(const T& value)
    {
        TIterator<T>* iterator = newIterator();
        T* found = getDefault();
        while (!iterator->isDone())
        {
            T* element = iterator->next();
            if (*element == value)
            {
                found = element;
                break;
            }
        }
        delete iterator;
        return found;
    }
    virtual bool contains(const T& value) { return lookup(value) != getDefault(); }
    virtual std::int32_t countEqual(const T& value)
    {
        TIterator<T>* iterator = newIterator();
        std::int32_t equal = 0;
        while (!iterator->isDone())
            if (*iterator->next() == value)
                ++equal;
        delete iterator;
        return equal;
    }

    // An iterator positioned at the first element; the caller deletes it.
    virtual TIterator<T>* newIterator() = 0;

    // Adds every element of the other container in its iteration order. True
    // when all were added; with stopAtRefusal the copying ends at the first
    // element that add refuses.
    bool addAll(TContainer& other, bool stopAtRefusal = false)
    {
        TIterator<T>* iterator = other.newIterator();
        bool allAdded = true;
        while (!iterator->isDone())
        {
            if (!add(*iterator->next()))
            {
                allAdded = false;
                if (stopAtRefusal)
                    break;
            }
        }
        delete iterator;
        return allAdded;
    }

    // The address answered for missing elements.
    T* getDefault() { return &defaultValue; }

protected:
    TContainer() = default;
    TContainer(const TContainer&) {}
    TContainer& operator=(const TContainer&) { return *this; }

private:
    T defaultValue{};
};

template <class T> class TIterator
{
public:
    virtual ~TIterator() = default;

    virtual bool isDone() const = 0;
    // next and previous answer the current element and then move; all three
    // answer the container's default when the iterator is done.
    virtual T* next() = 0;
    virtual T* previous() = 0;
    virtual T* current() = 0;
    virtual void first() = 0;
    virtual void last() = 0;
};
