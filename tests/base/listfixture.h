#pragma once

// The fixture of the linked-list tests: a list of that kind that owns its
// elements, to be filled with CountedItems (see fill); and the cases of
// insertAt that the lists taking an index from 0 to count have in common.

#include "base/autodelete.h"
#include "base/cmcontainer.h"

#include "counteditem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// A 9 inserted at index into the list 1 2 3: the answer, then the values in
// order and backwards. index == count appends.
struct InsertAtCase
{
    std::int32_t index;
    bool result;
    const char* expected;
    const char* reversed;
};
inline constexpr InsertAtCase kInsertAtCases[] = {
    {0, true, "9 1 2 3", "3219"}, {1, true, "1 9 2 3", "3291"}, {3, true, "1 2 3 9", "9321"},
    {-1, false, "1 2 3", "321"},  {4, false, "1 2 3", "321"},
};

template <class List> class OwningListTest : public ::testing::Test
{
protected:
    OwningListTest() { list.setOwnership(CmContainer::kOwning); }

    // The values from the tail back to the head, walked with previous.
    std::string backwards()
    {
        std::string text;
        AutoDelete<CmIterator> it(list.newIterator());
        it->last();
        while (!it->isDone())
            text += std::to_string(static_cast<CountedItem*>(it->previous())->value);
        return text;
    }

    List list;
};
