/*
 * Checks how device objects are stacked, referenced and freed. Devices come either from the test
 * driver or straight from IoCreateDevice, and attaching them builds the stacks whose sizes and
 * tops are compared. Lifetime is followed through the number of pool blocks tagged "Devo", taken
 * relative to a count made at the start of the test. A deleted device keeps its block while a
 * reference or an attached device still needs it.
 */
#include "testdriver.h"

#include <gtest/gtest.h>

namespace
{
using nttest::Answer;

TEST(IoDeviceTest, StackGrowsAndShrinksWithAttachments)
{
    nttest::TestDriver driver;
    PDEVICE_OBJECT bottom = driver.createDevice(Answer::Complete);
    PDEVICE_OBJECT middle = driver.createDevice(Answer::Forward);
    PDEVICE_OBJECT top = driver.createDevice(Answer::Forward);
    EXPECT_EQ(driver.driverObject()->DeviceObject, top); // newest first

    EXPECT_EQ(IoAttachDeviceToDeviceStack(middle, bottom), bottom);
    // Although bottom is named, middle already sits on it, so top lands above middle and middle is
    // returned. The stack sizes then run 1, 2, 3 from the bottom up.
    EXPECT_EQ(IoAttachDeviceToDeviceStack(top, bottom), middle); // attaches to the top
    EXPECT_EQ(middle->StackSize, 2);
    EXPECT_EQ(top->StackSize, 3);
    EXPECT_EQ(IoGetAttachedDevice(bottom), top);

    PDEVICE_OBJECT referenced = IoGetAttachedDeviceReference(bottom);
    EXPECT_EQ(referenced, top);
    EXPECT_EQ(top->ReferenceCount, 1);
    ObDereferenceObject(referenced);
    EXPECT_EQ(top->ReferenceCount, 0);

    // The argument is the lower device: this removes top from above middle, not middle from above
    // bottom.
    IoDetachDevice(middle);
    EXPECT_EQ(IoGetAttachedDevice(bottom), middle);
    EXPECT_EQ(top->DeviceObjectExtension->AttachedTo, nullptr);
}

TEST(IoDeviceTest, DeletedDeviceLivesUntilItsLastReference)
{
    nttest::TestDriver driver;
    const nt::PoolUsage before = nt::poolUsage(nt::poolTag("Devo"));
    PDEVICE_OBJECT device = nullptr;
    ASSERT_EQ(IoCreateDevice(driver.driverObject(), 40, nullptr, FILE_DEVICE_UNKNOWN, 0, FALSE, &device),
              STATUS_SUCCESS);
    EXPECT_NE(device->Flags & DO_DEVICE_INITIALIZING, 0u);
    auto* extension = static_cast<UCHAR*>(device->DeviceExtension);
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(extension[i], 0);
    ObReferenceObject(device);
    // The device leaves the driver's list at once, but the reference taken above keeps its memory
    // until ObDereferenceObject.
    IoDeleteDevice(device);
    EXPECT_EQ(driver.driverObject()->DeviceObject, nullptr);
    EXPECT_EQ(nt::poolUsage(nt::poolTag("Devo")).blocks, before.blocks + 1);
    ObDereferenceObject(device);
    EXPECT_EQ(nt::poolUsage(nt::poolTag("Devo")).blocks, before.blocks);
}

TEST(IoDeviceTest, LowerDeviceDeletedUnderAnotherGoesWhenDetached)
{
    // A bus deletes its device in the remove request before the function
    // driver above has detached.
    nttest::TestDriver driver;
    const nt::PoolUsage before = nt::poolUsage(nt::poolTag("Devo"));
    PDEVICE_OBJECT bottom = nullptr;
    IoCreateDevice(driver.driverObject(), 0, nullptr, FILE_DEVICE_UNKNOWN, 0, FALSE, &bottom);
    PDEVICE_OBJECT top = nullptr;
    IoCreateDevice(driver.driverObject(), 0, nullptr, FILE_DEVICE_UNKNOWN, 0, FALSE, &top);
    IoAttachDeviceToDeviceStack(top, bottom);
    IoDeleteDevice(bottom);
    EXPECT_EQ(nt::poolUsage(nt::poolTag("Devo")).blocks, before.blocks + 2);
    // Bottom was already deleted, so detaching top releases its block here. Bottom must not be
    // used after this call.
    IoDetachDevice(bottom);
    EXPECT_EQ(nt::poolUsage(nt::poolTag("Devo")).blocks, before.blocks + 1);
    IoDeleteDevice(top);
    EXPECT_EQ(nt::poolUsage(nt::poolTag("Devo")).blocks, before.blocks);
}

TEST(IoDeviceTest, DeletingADeviceStillAttachedIsReportedAndRefused)
{
    nttest::TestDriver driver;
    PDEVICE_OBJECT bottom = driver.createDevice(Answer::Complete);
    PDEVICE_OBJECT top = driver.createDevice(Answer::Forward);
    IoAttachDeviceToDeviceStack(top, bottom);
    nt::BugCheckRecorder recorder;
    // Top is still attached to bottom, so the call must leave the stack as it was and only report.
    IoDeleteDevice(top);
    EXPECT_TRUE(recorder.contains("IoDetachDevice first"));
    EXPECT_EQ(IoGetAttachedDevice(bottom), top); // still there
}

TEST(IoDeviceTest, SystemOffersDriverModelsUpToVista)
{
    EXPECT_TRUE(IoIsWdmVersionAvailable(1, 0x20));
    EXPECT_TRUE(IoIsWdmVersionAvailable(6, 0));
    EXPECT_FALSE(IoIsWdmVersionAvailable(6, 1));
}
} // namespace
