#include "network/dialup.h"

#include <gtest/gtest.h>

// This host has no dialer: its own connection applies, so going online and
// hanging up are nothing to do and succeed.
TEST(DialUp, WithoutADialerBothCallsSucceed)
{
    EXPECT_TRUE(autodial(nullptr));
    EXPECT_TRUE(hangup());
}
