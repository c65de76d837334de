#pragma once

// TDictionary: a list of key-value associations. Associations are equal when
// their keys are, so lookup, contains, remove and countEqual compare keys
// only: a lookup with an association that carries just the key finds the
// stored one.

#include "base/tlinkedlist.h"

template <class K, class V> struct TAssociation
{
    K key{};
    V value{};

    bool operator==(const TAssociation& other) const { return key == other.key; }
};

template <class K, class V> class TDictionary : public TDLinkedList<TAssociation<K, V>>
{
public:
    TContainer<TAssociation<K, V>>* newInstance() const override { return new TDictionary; }
};
