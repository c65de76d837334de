#pragma once

// Runs a scenario in a new process of the test program (gtest's
// "threadsafe" death test style starts the program again for the one
// test), where process-wide state such as the global edit modifier pool
// and the start-up procedures is as the program starts it. The scenario's
// failed expectations end that process with 1, which fails the test.

#include <gtest/gtest.h>

#include <cstdlib>

template <class Scenario> void inFreshProcess(Scenario scenario)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            scenario();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
