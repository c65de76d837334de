/*
 * Checks how procedures that register themselves on construction are run at start-up and at
 * termination. Start-up goes in passes, each taking the waiting procedures up to an order limit
 * and consuming them; termination is a single run that needs an earlier runInit call. The
 * procedures add their names to one shared vector, whose content is therefore the observed order
 * of calls. Fixture tests register into isolated lists, while the one static registration is
 * checked in a child process.
 */
#include "base/onetimeprocedure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Names in call order, shared by the tests here. The fixture empties it before each of its tests,
// and the start-up test clears it itself.
std::vector<std::string> ran;

// Name and result are template arguments, so each instantiation is a plain function without
// parameters that can be registered. A false result makes a start-up pass fail.
template <const char* Name, bool Result = true> bool record()
{
    ran.push_back(Name);
    return Result;
}

// Arrays at namespace scope, because a string literal cannot be a template argument.
constexpr char a[] = "a", b[] = "b", c[] = "c", d[] = "d", e[] = "e", f[] = "f", g[] = "g", h[] = "h";

// Each test registers its procedures into lists of its own.
class OneTimeProcedures : public ::testing::Test
{
protected:
    OneTimeProcedures() { ran.clear(); }

    // As a member it spans the whole test body, so the passes run there do not use up
    // staticProcedure, which waits in the program's own list.
    OneTimeProcedure::IsolatedLists lists;
};

// Registered by a static initialiser, as the program's procedures are.
constexpr char staticName[] = "static";
// Order 0 places it in the runInit(0) pass, the only one its test runs.
OneTimeProcedure staticProcedure(true, record<staticName>, "StaticProcedure", 0);

} // namespace

TEST_F(OneTimeProcedures, RunInPassesByOrderThenRegistration)
{
    // True registers for start-up; false, as in the tests further down, registers for termination.
    OneTimeProcedure p1(true, record<a>, "A", 50);
    OneTimeProcedure p2(true, record<b>, "B", 0);
    OneTimeProcedure p3(true, record<c>, "C", 50);
    OneTimeProcedure p4(true, record<d>, "D", 10); // after an order 50, runs before it
    OneTimeProcedure p5(true, record<e>, "E", 100);
    OneTimeProcedure p6(true, record<f>, "F", 0);

    EXPECT_TRUE(OneTimeProcedure::runInit(0));
    EXPECT_EQ(ran, (std::vector<std::string>{"b", "f"}));
    // Takes the orders 10 and 50: d comes first by order, then a and c, which share order 50, as
    // they were registered. Order 100 is above the limit and waits.
    EXPECT_TRUE(OneTimeProcedure::runInit(99));
    EXPECT_EQ(ran, (std::vector<std::string>{"b", "f", "d", "a", "c"}));
    EXPECT_TRUE(OneTimeProcedure::runInit(99)); // nothing new up to 99
    EXPECT_EQ(ran.size(), 5u);
    EXPECT_TRUE(OneTimeProcedure::runInit(100));
    EXPECT_EQ(ran.back(), "e");
    EXPECT_TRUE(OneTimeProcedure::runInit(100));
    EXPECT_EQ(ran.size(), 6u);
}

TEST_F(OneTimeProcedures, FailureDiscardsTheRest)
{
    OneTimeProcedure p1(true, record<a>, "A", 0);
    OneTimeProcedure p2(true, record<b, false>, "B", 25);
    OneTimeProcedure p3(true, record<c>, "C", 25);
    OneTimeProcedure p4(true, record<d>, "D", 100);

    EXPECT_TRUE(OneTimeProcedure::runInit(0));
    // b returns false, so the pass stops there: c of the same order does not run, and d is dropped
    // as well. The pass up to 100 then finds nothing to do and succeeds.
    EXPECT_FALSE(OneTimeProcedure::runInit(99));
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(OneTimeProcedure::runInit(100));
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
}

TEST_F(OneTimeProcedures, OrdersAreUnsigned)
{
    // -1 becomes 0xFFFFFFFF, one above the limit of the first pass. Compared as signed numbers,
    // both large orders would come before 1.
    OneTimeProcedure last(true, record<a>, "Last", static_cast<std::uint32_t>(-1));
    OneTimeProcedure high(true, record<b>, "High", 0x80000000u);
    OneTimeProcedure low(true, record<c>, "Low", 1);

    EXPECT_TRUE(OneTimeProcedure::runInit(0xFFFFFFFEu));
    EXPECT_EQ(ran, (std::vector<std::string>{"c", "b"}));
    EXPECT_TRUE(OneTimeProcedure::runInit(0xFFFFFFFFu));
    EXPECT_EQ(ran, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(OneTimeProcedures, TerminateRunsOnlyAfterAStartUpPass)
{
    OneTimeProcedure t1(false, record<g>, "G", 50);
    // No runInit call came before, so t1 is not run; it does not turn up in the later termination
    // run either.
    EXPECT_TRUE(OneTimeProcedure::runTerminate());
    EXPECT_TRUE(ran.empty());

    OneTimeProcedure t2(false, record<h>, "H", 50); // a new list: the first was freed
    // No start-up procedure is registered here; the call alone is what lets runTerminate do its
    // work.
    OneTimeProcedure::runInit(0);
    EXPECT_TRUE(OneTimeProcedure::runTerminate());
    EXPECT_EQ(ran, (std::vector<std::string>{"h"}));
    EXPECT_TRUE(OneTimeProcedure::runTerminate());
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(OneTimeProcedures, TerminateRunsAllInOrderIgnoringResults)
{
    // This false result neither stops the run nor changes what runTerminate returns, unlike a
    // failure at start-up.
    OneTimeProcedure t1(false, record<a, false>, "A", 50);
    OneTimeProcedure t2(false, record<b>, "B", 10);
    OneTimeProcedure t3(false, record<c>, "C", 50);
    EXPECT_TRUE(OneTimeProcedure::runInit(0));
    EXPECT_TRUE(OneTimeProcedure::runTerminate());
    EXPECT_EQ(ran, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(OneTimeProcedures, FreeListsRunsNothing)
{
    OneTimeProcedure p1(true, record<a>, "A", 0);
    OneTimeProcedure t1(false, record<b>, "B", 0);
    OneTimeProcedure::freeLists();
    // With both lists gone, the two runs have nothing to do and still report success.
    EXPECT_TRUE(OneTimeProcedure::runInit(0));
    EXPECT_TRUE(OneTimeProcedure::runTerminate());
    EXPECT_TRUE(ran.empty());
}

TEST_F(OneTimeProcedures, RegisteredListsRunEveryRecordOnceMoreAfterAnEarlierRun)
{
    OneTimeProcedure p1(true, record<a>, "A", 50);
    OneTimeProcedure p2(true, record<b>, "B", 0);
    OneTimeProcedure t1(false, record<c>, "C", 50);
    // The limits 0 and 100 cover both start-up orders used here, 0 and 50.
    const auto runAll = []
    {
        OneTimeProcedure::runInit(0);
        OneTimeProcedure::runInit(100);
        OneTimeProcedure::runTerminate();
    };
    runAll();
    runAll(); // consumed: nothing runs
    EXPECT_EQ(ran, (std::vector<std::string>{"b", "a", "c"}));
    {
        // Makes the three consumed records available for one more round, which runs in the same
        // order as the first.
        OneTimeProcedure::RegisteredLists again;
        runAll();
        EXPECT_EQ(ran, (std::vector<std::string>{"b", "a", "c", "b", "a", "c"}));
        // A pass within the scope consumes as a first run does; a scope
        // ended before the procedures ran leaves nothing behind.
        OneTimeProcedure::RegisteredLists unused;
    }
    runAll();
    EXPECT_EQ(ran.size(), 6u) << "the consumed lists came back";
}

// The child can report only through its exit code, as its copy of ran does not reach this process.
// Code 0 stands for both conditions: the pass succeeded, and exactly "static" ran.
TEST(OneTimeProcedureStartUp, StaticRegistrationsRunInTheFirstPass)
{
    // Running the program's own list is once only, so it runs in a child.
    EXPECT_EXIT(
        {
            ran.clear();
            const bool passed = OneTimeProcedure::runInit(0);
            std::exit(passed && ran == std::vector<std::string>{"static"} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
