// Which log a save failure goes into: the innermost of the thread's logs
// that live, and, once that one has ended, the one around it again; never
// a log of another thread.

#include "files/savefailurelog.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
void fail(const char* file)
{
    SaveFailureLog::record(SaveFailure{String(file), SaveFailure::Kind::CannotWrite, 0});
}

std::vector<std::string> filesOf(const SaveFailureLog& log)
{
    std::vector<std::string> files;
    for (const SaveFailure& failure : log.failures())
        files.emplace_back(failure.file.text8());
    return files;
}

TEST(SaveFailureLog, AfterAnInnerLogEndsTheOuterOneRecordsAgain)
{
    SaveFailureLog outer;
    fail("before");
    {
        SaveFailureLog middle;
        {
            SaveFailureLog inner;
            fail("innermost");
            EXPECT_EQ(filesOf(inner), std::vector<std::string>{"innermost"});
        }
        fail("after the innermost");
        EXPECT_EQ(filesOf(middle), std::vector<std::string>{"after the innermost"});
    }
    fail("after both");
    EXPECT_EQ(filesOf(outer), (std::vector<std::string>{"before", "after both"}));
}

TEST(SaveFailureLog, AFailureOfAnotherThreadStaysOutOfThisThreadsLog)
{
    SaveFailureLog here;
    std::vector<std::string> there;
    std::thread other(
        [&there]
        {
            fail("without a log");
            SaveFailureLog own;
            fail("in its own log");
            there = filesOf(own);
        });
    other.join();
    EXPECT_TRUE(here.empty());
    EXPECT_EQ(there, std::vector<std::string>{"in its own log"});
    // The other thread's log has ended; this one still records.
    fail("here");
    EXPECT_EQ(filesOf(here), std::vector<std::string>{"here"});
}
} // namespace
