#pragma once

// TypeMemo: what a classification of objects answered for each dynamic type
// met so far. The writers of the stored forms ask of every object in a tree
// which of a few kinds it is; a tree holds few types many times over, so
// each type is classified once (exact type tests compare names, casts walk
// the class tree) and then found again by the identity of its type.
//
// The classification must depend on the object's dynamic type alone. Types
// beyond the first Capacity are classified every time. One memo serves one
// writer on its thread.

#include "base/cmobject.h"

#include <cstddef>
#include <typeinfo>

template <class Kind, std::size_t Capacity = 8> class TypeMemo
{
public:
    template <class Classify> Kind of(const CmObject* object, Classify classify)
    {
        const std::type_info* type = &typeid(*object);
        for (std::size_t i = 0; i < used; ++i)
            if (types[i] == type)
                return kinds[i];
        const Kind kind = classify(object);
        if (used < Capacity)
        {
            types[used] = type;
            kinds[used] = kind;
            ++used;
        }
        return kind;
    }

private:
    const std::type_info* types[Capacity] = {};
    Kind kinds[Capacity] = {};
    std::size_t used = 0;
};
