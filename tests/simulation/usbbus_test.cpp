/*
 * Tests sim::UsbBus from both of its ends: a scripted device answers the bus below, while the
 * tests act as a function driver on the physical device object above. The fixture attaches the
 * device, waits for the PnP manager, selects the configuration and hands out the pipe handles. A
 * test sets the device's answers or queues packets, sends Transfers, waits for them, and then
 * compares the URB, the request status and what the device recorded. On the way out the fixture
 * takes the bus down before the PnP manager and checks that no device object or request is left in
 * the pools. The last two tests build their own bus because they need another device or many
 * threads.
 */
#include "simulation/usbbus.h"
#include "urbclient.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

namespace
{
using simtest::Transfer;

// A device with one interface: bulk OUT 0x02 and bulk IN 0x82 of 8 bytes.
// The test decides what it answers.
class ScriptedDevice : public sim::UsbFunction
{
public:
    std::vector<std::uint8_t> deviceDescriptor() const override
    {
        return {18, 1, 0x10, 0x01, 0, 0, 0, 8, 0x34, 0x12, 0x01, 0x00, 0x00, 0x02, 0, 0, 0, 1};
    }

    std::vector<std::uint8_t> configurationDescriptor() const override
    {
        // The rows add up to 9 + 9 + 7 + 7 = 32 bytes, the total in the first row;
        // simtest::selectConfiguration sizes its second read by it, so a changed row needs a
        // changed total.
        return {
            9, 2, 32,   0, 1, 7,    0, 0x80, 50, // configuration 7
            9, 4, 0,    0, 2, 0xFF, 0, 0,    0,  // interface 0, vendor class
            7, 5, 0x02, 2, 8, 0,    0,           // bulk OUT 2
            7, 5, 0x82, 2, 8, 0,    0,           // bulk IN 2
        };
    }

    void setConfiguration(std::uint8_t value) override
    {
        // The lock guards what the bus and the test's thread share, here and in the methods below.
        std::lock_guard<std::mutex> guard(lock);
        configured = value;
    }

    sim::UsbHandshake receiveOut(std::uint8_t, const std::uint8_t* data, std::size_t length) override
    {
        std::lock_guard<std::mutex> guard(lock);
        if (unplugOnOut)
        {
            // Runs with the lock held, and std::mutex is not recursive, so unplug() must not come
            // back into a method that takes it. The packet is not recorded.
            unplug();
            return sim::UsbHandshake::Error;
        }
        // The bytes are recorded whatever outAnswer is, so a stalled packet counts in received
        // too.
        received.insert(received.end(), data, data + length);
        return outAnswer;
    }

    sim::UsbHandshake sendIn(std::uint8_t, std::uint8_t* buffer, std::size_t capacity,
                             std::size_t& length) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // With no packet queued the device has nothing to say yet; a Nak leaves the transfer
        // waiting and length untouched.
        if (packets.empty())
            return sim::UsbHandshake::Nak;
        const std::vector<std::uint8_t> packet = packets.front();
        packets.pop_front();
        // Each call uses up one packet. What does not fit in capacity is dropped, not kept for the
        // next call.
        length = std::min(capacity, packet.size());
        std::copy(packet.begin(), packet.begin() + static_cast<std::ptrdiff_t>(length), buffer);
        return sim::UsbHandshake::Ack;
    }

    void clearHalt(std::uint8_t endpoint) override
    {
        std::lock_guard<std::mutex> guard(lock);
        clearedHalts.push_back(endpoint);
    }

    void sendPackets(const std::vector<std::vector<std::uint8_t>>& more)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            packets.insert(packets.end(), more.begin(), more.end());
        }
        // Called after the lock is released, because the bus answers by calling sendIn, which
        // takes the same lock.
        wakeBus();
    }

    // Unlike unplugOnOut this does not hold the lock, so a test can unplug from a thread of its
    // own.
    void pullCable() { unplug(); }

    std::mutex lock;
    std::uint8_t configured = 0;
    std::vector<std::uint8_t> received;
    std::deque<std::vector<std::uint8_t>> packets;
    std::vector<std::uint8_t> clearedHalts;
    // Tests set outAnswer and unplugOnOut without the lock, so they do it only while no OUT
    // transfer is pending.
    sim::UsbHandshake outAnswer = sim::UsbHandshake::Ack;
    bool unplugOnOut = false;
};

constexpr UCHAR kOut = 0x02;
constexpr UCHAR kIn = 0x82;

struct UsbBusTest : ::testing::Test
{
    // Members are initialized in this order: the pool counts must be taken before the manager and
    // the bus exist, and the bus needs the manager.
    nt::PoolUsage devicesBefore = nt::poolUsage(nt::poolTag("Devo"));
    nt::PoolUsage irpsBefore = nt::poolUsage(nt::poolTag("Irp "));
    std::unique_ptr<nt::PnpManager> pnp = std::make_unique<nt::PnpManager>();
    std::unique_ptr<sim::UsbBus> bus = std::make_unique<sim::UsbBus>(*pnp);
    std::shared_ptr<ScriptedDevice> device = std::make_shared<ScriptedDevice>();
    PDEVICE_OBJECT pdo = nullptr;
    simtest::Configuration configuration;

    void SetUp() override
    {
        ASSERT_NE(bus->attach(device), 0);
        // The device object is created by the manager's work after attach, so asking for it before
        // the manager is idle could give nullptr.
        pnp->waitForIdle();
        pdo = bus->physicalDeviceObject(*device);
        ASSERT_NE(pdo, nullptr);
        ObReferenceObject(pdo); // the tests use it also after the device left
        configuration = simtest::selectConfiguration(pdo);
        ASSERT_EQ(configuration.status, STATUS_SUCCESS);
    }

    void TearDown() override
    {
        // The order matters: the bus uses the manager, so it goes first, and the fixture's
        // reference must be dropped before the device objects are counted. The requests of a
        // test's Transfers are already freed, as those are locals of the test body.
        bus.reset();
        ObDereferenceObject(pdo);
        pnp.reset();
        EXPECT_EQ(nt::poolUsage(nt::poolTag("Devo")).blocks, devicesBefore.blocks);
        EXPECT_EQ(nt::poolUsage(nt::poolTag("Irp ")).blocks, irpsBefore.blocks);
    }

    USBD_PIPE_HANDLE out() const { return simtest::pipeFor(configuration, kOut); }
    USBD_PIPE_HANDLE in() const { return simtest::pipeFor(configuration, kIn); }

    // After completion TransferBufferLength here holds the bytes moved, no longer the size asked
    // for.
    URB_BULK_OR_INTERRUPT_TRANSFER& result(Transfer& transfer)
    {
        return transfer.urb.UrbBulkOrInterruptTransfer;
    }
};

TEST_F(UsbBusTest, DescriptorsAndConfigurationComeFromTheDevice)
{
    UCHAR buffer[32] = {};
    URB urb{};
    // Asks for 8 of the descriptor's 18 bytes; the bus must cut the answer to the request and
    // report 8.
    UsbBuildGetDescriptorRequest(&urb, sizeof(URB_CONTROL_DESCRIPTOR_REQUEST), USB_DEVICE_DESCRIPTOR_TYPE, 0,
                                 0, buffer, nullptr, 8, nullptr);
    EXPECT_EQ(simtest::submitAndWait(pdo, urb), STATUS_SUCCESS);
    EXPECT_EQ(urb.UrbControlDescriptorRequest.TransferBufferLength, 8u); // as much as asked for
    EXPECT_EQ(buffer[1], USB_DEVICE_DESCRIPTOR_TYPE);

    // The device has no string to give, so the request stalls: the URB tells the stall, the
    // request status just the failure.
    UsbBuildGetDescriptorRequest(&urb, sizeof(URB_CONTROL_DESCRIPTOR_REQUEST), USB_STRING_DESCRIPTOR_TYPE, 1,
                                 0x409, buffer, nullptr, sizeof(buffer), nullptr);
    EXPECT_EQ(simtest::submitAndWait(pdo, urb), STATUS_UNSUCCESSFUL);
    EXPECT_EQ(urb.UrbHeader.Status, USBD_STATUS_STALL_PID);

    EXPECT_EQ(configuration.descriptor.size(), 32u);
    EXPECT_NE(configuration.handle, nullptr);
    ASSERT_EQ(configuration.pipes.size(), 2u);
    EXPECT_EQ(configuration.pipes[0].EndpointAddress, kOut);
    EXPECT_EQ(configuration.pipes[1].PipeType, UsbdPipeTypeBulk);
    EXPECT_EQ(configuration.pipes[1].MaximumPacketSize, 8);
    EXPECT_NE(out(), in());
    EXPECT_LE(reinterpret_cast<ULONG_PTR>(in()), 0xFFFFFFFFu); // fits a 32-bit record
    // The value from the configuration descriptor, which shows that the selection reached the
    // device.
    EXPECT_EQ(device->configured, 7);
}

TEST_F(UsbBusTest, OutTransferCompletesLaterOnTheBusThread)
{
    Transfer transfer(pdo);
    ASSERT_EQ(transfer.bulk(out(), false, 5), STATUS_PENDING);
    ASSERT_TRUE(transfer.waitDone());
    EXPECT_EQ(transfer.status, STATUS_SUCCESS);
    // A driver may hold a lock across the call, so a completion inside it would be a different
    // case from the one drivers expect of a bus.
    EXPECT_FALSE(transfer.completedInsideCall);
    EXPECT_NE(transfer.thread, std::this_thread::get_id());
    EXPECT_EQ(transfer.irql, DISPATCH_LEVEL);
    EXPECT_EQ(result(transfer).TransferBufferLength, 5u);
    EXPECT_EQ(device->received.size(), 5u);
}

TEST_F(UsbBusTest, InTransferEndsWithAShortPacketOrAFullBuffer)
{
    Transfer transfer(pdo);
    ASSERT_EQ(transfer.bulk(in(), true, 32), STATUS_PENDING);
    // The device answers Nak, which must keep the transfer pending rather than end it with no
    // data.
    EXPECT_FALSE(transfer.waitDone(20)); // nothing to read yet
    // Two full packets and a short one make 8 + 8 + 3 = 19 bytes. The short one ends the transfer
    // with 13 bytes of room left; index 8 is the second packet's first byte and 18 the last byte
    // received.
    device->sendPackets({std::vector<std::uint8_t>(8, 1), std::vector<std::uint8_t>(8, 2), {3, 3, 3}});
    ASSERT_TRUE(transfer.waitDone());
    EXPECT_EQ(transfer.status, STATUS_SUCCESS);
    EXPECT_EQ(result(transfer).TransferBufferLength, 19u);
    EXPECT_EQ(transfer.buffer[8], 2);
    EXPECT_EQ(transfer.buffer[18], 3);

    // Two full packets fill the 16 bytes exactly, so the transfer ends without a short packet.
    ASSERT_EQ(transfer.bulk(in(), true, 16), STATUS_PENDING);
    device->sendPackets({std::vector<std::uint8_t>(8, 4), std::vector<std::uint8_t>(8, 5)});
    ASSERT_TRUE(transfer.waitDone());
    EXPECT_EQ(result(transfer).TransferBufferLength, 16u);
}

TEST_F(UsbBusTest, ShortPacketFailsWithoutShortTransferOk)
{
    Transfer transfer(pdo);
    // The last argument leaves out USBD_SHORT_TRANSFER_OK, so 3 bytes where 16 were asked for are
    // an error.
    transfer.bulk(in(), true, 16, false);
    device->sendPackets({{1, 2, 3}});
    ASSERT_TRUE(transfer.waitDone());
    EXPECT_EQ(transfer.urb.UrbHeader.Status, USBD_STATUS_ERROR_SHORT_TRANSFER);
    EXPECT_EQ(transfer.status, STATUS_UNSUCCESSFUL);
}

TEST_F(UsbBusTest, InTransferShorterThanAPacketTakesAShortPacketAndFailsOnALongerOne)
{
    // The device may always send a whole packet: one longer than the
    // transfer's room is babble and ends it at once.
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> packet;
        USBD_STATUS status;
        ULONG length;
    } cases[] = {
        {"fits", {1, 2}, USBD_STATUS_SUCCESS, 2},
        {"fills the room", {1, 2, 3}, USBD_STATUS_SUCCESS, 3},
        {"whole packet", {1, 2, 3, 4, 5, 6, 7, 8}, USBD_STATUS_BUFFER_OVERRUN, 3},
    };
    for (const auto& test : cases)
    {
        Transfer transfer(pdo);
        // Room for 3 bytes on a pipe with packets of 8. In the last case the first 3 bytes are
        // still delivered and counted, though the URB reports the overrun.
        transfer.bulk(in(), true, 3);
        device->sendPackets({test.packet});
        ASSERT_TRUE(transfer.waitDone()) << test.name;
        EXPECT_EQ(transfer.urb.UrbHeader.Status, test.status) << test.name;
        EXPECT_EQ(result(transfer).TransferBufferLength, test.length) << test.name;
        EXPECT_TRUE(
            std::equal(test.packet.begin(), test.packet.begin() + test.length, transfer.buffer.begin()))
            << test.name;
    }
}

TEST_F(UsbBusTest, FrameModelCompletesEveryTransferInALaterFrame)
{
    // A host controller reports completions at frame boundaries: a pipe that
    // sends one transfer after the other moves at most one per frame.
    bus->setTiming(sim::UsbBus::Timing::Frames);
    Transfer transfer(pdo);
    for (int i = 0; i < 5; i++)
    {
        // Read before the send, so the completion must fall in a frame with a higher number, even
        // if the frame changes during the call.
        const ULONG submitted = bus->frameNumber();
        transfer.bulk(out(), false, 4);
        ASSERT_TRUE(transfer.waitDone());
        EXPECT_EQ(transfer.status, STATUS_SUCCESS);
        EXPECT_GT(bus->frameNumber(), submitted) << "transfer " << i;
    }
    // Five transfers of 4 bytes each.
    EXPECT_EQ(device->received.size(), 20u) << "the data moved all the same";
}

TEST_F(UsbBusTest, AbortCompletesQueuedTransfersCancelledBeforeItself)
{
    Transfer first(pdo), second(pdo), abort(pdo), other(pdo);
    // No packet is queued, so both transfers are still waiting when the abort arrives.
    first.bulk(in(), true, 8);
    second.bulk(in(), true, 8);
    ASSERT_EQ(abort.abort(in()), STATUS_PENDING);
    ASSERT_TRUE(abort.waitDone());
    // There is no wait here on purpose: once the abort is complete, both transfers must be
    // complete already.
    ASSERT_TRUE(first.isDone());
    ASSERT_TRUE(second.isDone());
    EXPECT_EQ(first.status, STATUS_CANCELLED);
    EXPECT_EQ(first.urb.UrbHeader.Status, USBD_STATUS_CANCELED);
    EXPECT_EQ(second.status, STATUS_CANCELLED);
    // The shared completion counter shows the order; which of the two cancelled transfers came
    // first is left open.
    EXPECT_LT(first.order, abort.order);
    EXPECT_LT(second.order, abort.order);
    EXPECT_EQ(abort.status, STATUS_SUCCESS);

    // The pipe works again afterwards.
    other.bulk(in(), true, 8);
    device->sendPackets({{9}});
    ASSERT_TRUE(other.waitDone());
    EXPECT_EQ(other.status, STATUS_SUCCESS);
}

TEST_F(UsbBusTest, CancelledTransferCompletesCancelled)
{
    Transfer transfer(pdo);
    transfer.bulk(in(), true, 8);
    // While the bus looks at the pipe it holds the request without a cancel
    // routine, and the cancel answers false; the request's cancel flag ends
    // it all the same when the bus puts it back.
    (void)IoCancelIrp(transfer.irp);
    ASSERT_TRUE(transfer.waitDone());
    EXPECT_EQ(transfer.status, STATUS_CANCELLED);
    EXPECT_EQ(transfer.urb.UrbHeader.Status, USBD_STATUS_CANCELED);
    EXPECT_EQ(transfer.irql, DISPATCH_LEVEL);
}

TEST_F(UsbBusTest, BadTransfersFailLaterNeverInsideTheCall)
{
    // Taken before the second selection, whereas in() in the table below is read after it and
    // gives the new handle.
    const USBD_PIPE_HANDLE oldIn = in();
    // Selecting again makes the old handles stale.
    configuration = simtest::selectConfiguration(pdo);
    struct Case
    {
        const char* name;
        USBD_PIPE_HANDLE pipe;
        bool in;
        NTSTATUS status;
        USBD_STATUS usbStatus;
    } cases[] = {
        {"forged handle", reinterpret_cast<USBD_PIPE_HANDLE>(ULONG_PTR(0x12345678)), true,
         STATUS_INVALID_PARAMETER, USBD_STATUS_INVALID_PIPE_HANDLE},
        {"stale handle", oldIn, true, STATUS_INVALID_PARAMETER, USBD_STATUS_INVALID_PIPE_HANDLE},
        {"wrong direction", in(), false, STATUS_INVALID_PARAMETER, USBD_STATUS_INVALID_PARAMETER},
    };
    for (const Case& test : cases)
    {
        Transfer transfer(pdo);
        // Even a handle that matches no pipe must return STATUS_PENDING; the error arrives through
        // the completion routine, as for a transfer that was really tried.
        EXPECT_EQ(transfer.bulk(test.pipe, test.in, 8), STATUS_PENDING) << test.name;
        ASSERT_TRUE(transfer.waitDone()) << test.name;
        EXPECT_FALSE(transfer.completedInsideCall) << test.name;
        EXPECT_EQ(transfer.status, test.status) << test.name;
        EXPECT_EQ(transfer.urb.UrbHeader.Status, test.usbStatus) << test.name;
    }
}

TEST_F(UsbBusTest, StallHaltsThePipeUntilItIsReset)
{
    Transfer transfer(pdo);
    device->outAnswer = sim::UsbHandshake::Stall;
    transfer.bulk(out(), false, 4);
    ASSERT_TRUE(transfer.waitDone());
    EXPECT_EQ(transfer.urb.UrbHeader.Status, USBD_STATUS_STALL_PID);

    // The device would accept data again, but the bus must remember the stall and refuse the
    // transfer until the pipe is reset.
    device->outAnswer = sim::UsbHandshake::Ack;
    transfer.bulk(out(), false, 4);
    ASSERT_TRUE(transfer.waitDone());
    EXPECT_EQ(transfer.urb.UrbHeader.Status, USBD_STATUS_ENDPOINT_HALTED);

    URB reset{};
    reset.UrbPipeRequest.Hdr.Length = sizeof(URB_PIPE_REQUEST);
    reset.UrbPipeRequest.Hdr.Function = URB_FUNCTION_RESET_PIPE;
    reset.UrbPipeRequest.PipeHandle = out();
    EXPECT_EQ(simtest::submitAndWait(pdo, reset), STATUS_SUCCESS);
    // Exactly one entry: the reset reaches the device once, and neither the stall nor the refused
    // transfer clears the halt by itself.
    EXPECT_EQ(device->clearedHalts, std::vector<std::uint8_t>{kOut});
    transfer.bulk(out(), false, 4);
    ASSERT_TRUE(transfer.waitDone());
    EXPECT_EQ(transfer.status, STATUS_SUCCESS);
}

TEST_F(UsbBusTest, DeviceLeavingMidTransferFailsItsTransfersAndGoesAway)
{
    Transfer pending(pdo);
    pending.bulk(in(), true, 8);
    // The cable goes from another thread, as it would while a driver is busy; join() ensures that
    // unplug() has returned before the test goes on.
    std::thread([this] { device->pullCable(); }).join();
    ASSERT_TRUE(pending.waitDone());
    EXPECT_EQ(pending.status, STATUS_NO_SUCH_DEVICE);
    EXPECT_EQ(pending.urb.UrbHeader.Status, USBD_STATUS_DEVICE_GONE);

    // The fixture's reference keeps the device object valid, so a driver that has not yet noticed
    // the removal can still send; this too fails by completion, not inside the call.
    Transfer late(pdo);
    EXPECT_EQ(late.bulk(out(), false, 4), STATUS_PENDING);
    ASSERT_TRUE(late.waitDone());
    EXPECT_EQ(late.urb.UrbHeader.Status, USBD_STATUS_DEVICE_GONE);

    // The transfers fail at once, but the device object leaves the bus only through the manager's
    // work, so that must finish first.
    pnp->waitForIdle();
    EXPECT_EQ(bus->physicalDeviceObject(*device), nullptr);
    EXPECT_FALSE(device->isAttached());
}

TEST_F(UsbBusTest, DeviceUnpluggedInsideATransferFailsIt)
{
    device->unplugOnOut = true;
    Transfer transfer(pdo);
    transfer.bulk(out(), false, 4);
    ASSERT_TRUE(transfer.waitDone());
    // The device answered Error, but the URB must name the lost device as the cause, not a failed
    // packet.
    EXPECT_EQ(transfer.urb.UrbHeader.Status, USBD_STATUS_DEVICE_GONE);
    EXPECT_FALSE(device->isAttached());
}

// Stands apart from the fixture, whose SetUp selects a configuration and so needs a full
// descriptor.
TEST(UsbBusDescriptorTest, EmptyConfigurationReadsAsNoBytes)
{
    struct Bare : ScriptedDevice
    {
        std::vector<std::uint8_t> configurationDescriptor() const override { return {}; }
    };
    nt::PnpManager pnp;
    {
        // Declared after the manager, so the bus is destroyed before it.
        sim::UsbBus bus(pnp);
        auto device = std::make_shared<Bare>();
        bus.attach(device);
        pnp.waitForIdle();
        PDEVICE_OBJECT pdo = bus.physicalDeviceObject(*device);
        ASSERT_NE(pdo, nullptr);
        UCHAR buffer[64] = {};
        URB urb{};
        UsbBuildGetDescriptorRequest(&urb, sizeof(URB_CONTROL_DESCRIPTOR_REQUEST),
                                     USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, buffer, nullptr, sizeof(buffer),
                                     nullptr);
        // An empty descriptor is a successful read of 0 bytes, not a stall like the missing string
        // descriptor.
        EXPECT_EQ(simtest::submitAndWait(pdo, urb), STATUS_SUCCESS);
        EXPECT_EQ(urb.UrbControlDescriptorRequest.TransferBufferLength, 0u);
    }
}

TEST(UsbBusAttachTest, DevicesComeAndGoFromManyThreads)
{
    const nt::PoolUsage devicesBefore = nt::poolUsage(nt::poolTag("Devo"));
    {
        nt::PnpManager pnp;
        sim::UsbBus bus(pnp);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; t++)
            threads.emplace_back(
                [&bus]
                {
                    auto device = std::make_shared<ScriptedDevice>();
                    // Four threads do 25 rounds each, 100 arrivals and removals in all. Each
                    // thread has its own device, and nobody waits for the manager between rounds,
                    // so its work can overlap with later calls.
                    for (int round = 0; round < 25; round++)
                    {
                        EXPECT_NE(bus.attach(device), 0);
                        EXPECT_EQ(bus.attach(device), 0); // already on the bus
                        bus.detach(*device);
                    }
                });
        // The threads hold a reference to the bus, so they must end before it goes out of scope.
        for (std::thread& thread : threads)
            thread.join();
        // Shows that the bus still takes a device after all that. This one is never detached, so
        // the final count also covers the bus cleaning up a device that is still attached.
        auto staying = std::make_shared<ScriptedDevice>();
        bus.attach(staying);
        pnp.waitForIdle();
        EXPECT_NE(bus.physicalDeviceObject(*staying), nullptr);
    }
    EXPECT_EQ(nt::poolUsage(nt::poolTag("Devo")).blocks, devicesBefore.blocks);
}
} // namespace
