#pragma once

// The fixture of the linked-list tests: a list of that kind that owns its
// elements, to be filled with CountedItems (see fill).

#include "base/autodelete.h"
#include "base/cmcontainer.h"

#include "counteditem.h"

#include <gtest/gtest.h>

#include <string>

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
