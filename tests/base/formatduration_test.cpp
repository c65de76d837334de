#include "base/formatduration.h"

#include "base/fstring.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(FormatDuration, WritesTheUnitsThatAreNotZero)
{
    const struct
    {
        std::uint32_t seconds;
        bool withoutSeconds;
        std::u16string expected;
    } cases[] = {
        {0, false, u"0 seconds"},          {1, false, u"1 second"},
        {60, false, u"60 seconds"},        {60, true, u"60 seconds"},
        {61, false, u"1 minute 1 second"}, {61, true, u"1 minute 1 second"}, // seconds go only with hours
        {3600, false, u"1 hour"},          {3725, false, u"1 hour 2 minutes 5 seconds"},
        {3725, true, u"1 hour 2 minutes"}, {7201, false, u"2 hours 1 second"},
        {90000, false, u"25 hours"}, // days count as hours
    };
    for (const auto& c : cases)
    {
        FString out(u"old text");
        formatDuration(out, c.seconds, c.withoutSeconds);
        EXPECT_EQ(std::u16string(out.text16()), c.expected) << c.seconds;
    }
}
} // namespace
