/*
 * Sends I/O requests through a stack of one or two test devices and checks how they complete. The
 * lower device completes a request at once or holds it, and the upper one forwards it with a
 * completion routine whose calls are recorded. Some requests are built with an event and a status
 * block for the result; others are allocated by the test, which keeps them through its own
 * completion routine and frees them itself. After each test the fixture compares pool counts, so a
 * leaked request or buffer fails the test that lost it.
 */
#include "testdriver.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using nttest::Answer;

constexpr ULONG kTestIoctl = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x801, METHOD_BUFFERED, FILE_ANY_ACCESS);

// A two-device stack: `upper` forwards to `lower`.
struct IrpTest : ::testing::Test
{
    nttest::TestDriver driver;
    PDEVICE_OBJECT lower = nullptr;
    PDEVICE_OBJECT upper = nullptr;
    // Taken when the fixture is constructed, before the test body allocates a request, so TearDown
    // can compare against it.
    nt::PoolUsage irpsBefore = nt::poolUsage(nt::poolTag("Irp "));

    void build(Answer lowerAnswer)
    {
        lower = driver.createDevice(lowerAnswer);
        upper = driver.createDevice(Answer::Forward);
        // Keeps the device that the attach returned, which is where upper sends its requests.
        // Attaching also raises upper's StackSize to 2.
        driver.state(upper).lower = IoAttachDeviceToDeviceStack(upper, lower);
    }

    void TearDown() override
    {
        // Also runs for tests that never called build, and after tests that have already deleted
        // their devices.
        driver.deleteDevices();
        EXPECT_EQ(nt::poolUsage(nt::poolTag("Irp ")).blocks, irpsBefore.blocks);
        EXPECT_EQ(nt::poolUsage(nt::poolTag("IoBf")).blocks, 0);
    }
};

TEST_F(IrpTest, BufferedRequestTravelsDownAndItsResultComesBack)
{
    build(Answer::Complete);
    // Three bytes of 0x5A are reported as the result. The output buffer has eight, so output[0] to
    // output[2] change and output[3] keeps its zero.
    driver.state(lower).information = 3;
    driver.state(lower).fill = 0x5A;
    ASSERT_EQ(upper->StackSize, 2);

    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK ioStatus{};
    UCHAR input[2] = {1, 2};
    UCHAR output[8] = {};
    PIRP irp = IoBuildDeviceIoControlRequest(kTestIoctl, upper, input, sizeof(input), output, sizeof(output),
                                             FALSE, &done, &ioStatus);
    ASSERT_NE(irp, nullptr);
    EXPECT_EQ(IoCallDriver(upper, irp), STATUS_SUCCESS);

    EXPECT_EQ(ioStatus.Status, STATUS_SUCCESS);
    EXPECT_EQ(ioStatus.Information, 3u);
    EXPECT_EQ(KeReadStateEvent(&done), 1);
    EXPECT_EQ(output[0], 0x5A);
    EXPECT_EQ(output[2], 0x5A);
    EXPECT_EQ(output[3], 0); // only Information bytes come back
    EXPECT_EQ(driver.state(upper).routineCalls, 1);
    EXPECT_EQ(driver.state(upper).routineDevice, upper);
    EXPECT_FALSE(driver.state(upper).routineSawPending);
}

TEST_F(IrpTest, PendingRequestCompletesLaterFromAnotherThread)
{
    build(Answer::Pend);
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IO_STATUS_BLOCK ioStatus{};
    PIRP irp =
        IoBuildDeviceIoControlRequest(kTestIoctl, upper, nullptr, 0, nullptr, 0, TRUE, &done, &ioStatus);
    ASSERT_EQ(IoCallDriver(upper, irp), STATUS_PENDING);
    // The TRUE passed when building the request selects the internal control code, and the held
    // request must show it at the lower device's stack location.
    EXPECT_EQ(IoGetCurrentIrpStackLocation(driver.state(lower).held)->MajorFunction,
              IRP_MJ_INTERNAL_DEVICE_CONTROL);

    // Joining first means completion has finished on the other thread before upper's record is
    // read below.
    std::thread([&] { driver.completeHeld(lower, STATUS_DEVICE_BUSY); }).join();
    EXPECT_EQ(KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr), STATUS_SUCCESS);
    EXPECT_EQ(ioStatus.Status, STATUS_DEVICE_BUSY);
    EXPECT_TRUE(driver.state(upper).routineSawPending);
}

// Which completion routines run, by the outcome and the routine's flags.
struct CompletionCase
{
    const char* outcome;
    UCHAR flags; // 1 success, 2 error, 4 cancel
    bool invoked;
};

// Returning STATUS_MORE_PROCESSING_REQUIRED stops completion at this routine, so the request stays
// with the test, which can still read its status and must free it. The context counts the calls.
NTSTATUS keepRequest(PDEVICE_OBJECT, PIRP, PVOID context)
{
    ++*static_cast<int*>(context);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

TEST_F(IrpTest, CompletionRoutinesRunForTheOutcomesTheyAskFor)
{
    // A cancelled request ends with STATUS_CANCELLED, which is an error status. That is why flag 2
    // also fires for "cancel", while flag 4 fires for nothing else.
    const CompletionCase cases[] = {
        {"success", 1, true}, {"success", 2, false}, {"success", 4, false},
        {"error", 1, false},  {"error", 2, true},    {"error", 4, false},
        {"cancel", 1, false}, {"cancel", 2, true},   {"cancel", 4, true},
    };
    for (const CompletionCase& test : cases)
    {
        const std::string outcome = test.outcome;
        build(outcome == "cancel" ? Answer::Pend : Answer::Complete);
        driver.state(lower).status = outcome == "error" ? STATUS_UNSUCCESSFUL : STATUS_SUCCESS;
        driver.state(upper).routineFlags = test.flags;

        // The test is the driver above: its own request, kept by its routine.
        PIRP irp = IoAllocateIrp(upper->StackSize, FALSE);
        // Must outlive the request, since keepRequest writes through its address. It ends at 1 in
        // every case because the test's own routine asks for all three outcomes, whatever upper's
        // flags are.
        int kept = 0;
        PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
        next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
        IoSetCompletionRoutine(irp, keepRequest, &kept, TRUE, TRUE, TRUE);
        IoCallDriver(upper, irp);
        if (outcome == "cancel")
        {
            // Only the cancel case leaves the request held below. TRUE means a cancel routine was
            // found and called.
            EXPECT_TRUE(IoCancelIrp(irp));
        }

        EXPECT_EQ(driver.state(upper).routineCalls, test.invoked ? 1 : 0)
            << outcome << " flags " << int(test.flags);
        EXPECT_EQ(kept, 1);
        if (outcome == "cancel")
        {
            EXPECT_EQ(irp->IoStatus.Status, STATUS_CANCELLED);
        }
        IoFreeIrp(irp);
        // The next case builds a new stack, so the devices of this one go first.
        driver.deleteDevices();
    }
}

TEST_F(IrpTest, ReusedRequestStartsFresh)
{
    build(Answer::Complete);
    PIRP irp = IoAllocateIrp(lower->StackSize, FALSE);
    int kept = 0;
    for (int round = 0; round < 3; round++)
    {
        IoReuseIrp(irp, STATUS_SUCCESS);
        // No location is in use yet, so the current one lies just past the end: with one location
        // it is 2, and the next one is 1.
        EXPECT_EQ(irp->CurrentLocation, irp->StackCount + 1);
        IoGetNextIrpStackLocation(irp)->MajorFunction = IRP_MJ_DEVICE_CONTROL;
        IoSetCompletionRoutine(irp, keepRequest, &kept, TRUE, TRUE, TRUE);
        EXPECT_EQ(IoCallDriver(lower, irp), STATUS_SUCCESS);
    }
    EXPECT_EQ(kept, 3);
    IoFreeIrp(irp);
}

TEST_F(IrpTest, CancelWithoutRoutineOnlyMarksTheRequest)
{
    PIRP irp = IoAllocateIrp(1, FALSE);
    // FALSE says that no cancel routine was called. The Cancel flag is still set for the request's
    // holder to notice.
    EXPECT_FALSE(IoCancelIrp(irp));
    EXPECT_TRUE(irp->Cancel);
    IoFreeIrp(irp);
}

void noCancel(PDEVICE_OBJECT, PIRP) {}

TEST_F(IrpTest, MisusedRequestsAreReported)
{
    build(Answer::Complete);
    nt::BugCheckRecorder recorder;

    // A driver's own request with no routine to keep it.
    PIRP orphan = IoAllocateIrp(lower->StackSize, FALSE);
    IoGetNextIrpStackLocation(orphan)->MajorFunction = IRP_MJ_DEVICE_CONTROL;
    IoCallDriver(lower, orphan);
    EXPECT_TRUE(recorder.contains("without a completion routine keeping it"));
    recorder.clear();

    // Completed twice.
    IoReuseIrp(orphan, STATUS_SUCCESS);
    int kept = 0;
    IoGetNextIrpStackLocation(orphan)->MajorFunction = IRP_MJ_DEVICE_CONTROL;
    IoSetCompletionRoutine(orphan, keepRequest, &kept, TRUE, TRUE, TRUE);
    IoCallDriver(lower, orphan);
    // The first completion ended in keepRequest, so the request still exists and can be completed
    // wrongly a second time.
    IoCompleteRequest(orphan, IO_NO_INCREMENT);
    EXPECT_GE(recorder.count(), 1u);
    recorder.clear();

    // Completed with its cancel routine still set; sent with no location left.
    IoReuseIrp(orphan, STATUS_SUCCESS);
    // Makes the request's only location current, so the test can act as the driver that owns it.
    IoSetNextIrpStackLocation(orphan);
    IoSetCancelRoutine(orphan, noCancel);
    IoCompleteRequest(orphan, IO_NO_INCREMENT);
    EXPECT_TRUE(recorder.contains("cancel routine still set"));
    // Cleared so that the next misuse starts without the leftover routine.
    IoSetCancelRoutine(orphan, nullptr);
    recorder.clear();
    IoReuseIrp(orphan, STATUS_SUCCESS);
    // Uses up the only location, so IoCallDriver has none to give the lower device.
    IoSetNextIrpStackLocation(orphan);
    IoCallDriver(lower, orphan);
    EXPECT_TRUE(recorder.contains("no stack location left"));
    IoFreeIrp(orphan);
}
} // namespace
