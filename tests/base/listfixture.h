#pragma once

// The fixture of the linked-list tests: a list of that kind that owns its
// elements, to be filled with CountedItems (see fill).

#include "base/cmcontainer.h"

#include <gtest/gtest.h>

template <class List> class OwningListTest : public ::testing::Test
{
protected:
    OwningListTest() { list.setOwnership(CmContainer::kOwning); }

    List list;
};
