/*
 * Runs a USB MIDI device object against a fake bus target and checks the transfers, ring contents
 * and status text it produces. A test starts the device, attaches capture or render rings from its
 * own stack, waits until the target holds a queued transfer, then plays the host controller by
 * completing it with a status and data. Completion also drives the next submission, so a test can
 * often look at the queue straight afterwards. The device keeps using a ring once it is attached,
 * so tests detach their rings, reset the device or release it before those rings go out of scope.
 */
#include "tests/driver/driverfixture.h"
#include "tests/driver/fakeport.h"

#include <atomic>
#include <thread>

namespace
{
class UsbDeviceTest : public DriverFixture
{
protected:
    // The pipe records of the device, in order.
    std::vector<DevStatusPipeRecord> pipeRecords()
    {
        // One spare element keeps the buffer pointer non-null when the device has no pipes; the
        // final resize drops it again, so the caller gets exactly count records.
        LONG count = 0;
        EXPECT_EQ(STATUS_SUCCESS, device->GetNumPipes(&count));
        std::vector<DevStatusPipeRecord> records(size_t(count) + 1);
        EXPECT_EQ(STATUS_SUCCESS, device->GetPipeInfo(count, records.data()));
        records.resize(size_t(count));
        return records;
    }
};

// ---- Configuration -------------------------------------------------------------------

struct ConfigurationCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and consist of
    // letters, digits and underscores.
    const char* name;
    FakeUsbTarget::Description description;
    NTSTATUS status;
    // Lengths in bytes of the successive configuration descriptor reads as the target saw them: a
    // second entry means the first read did not cover the whole configuration.
    std::vector<ULONG> configurationReads;
    std::vector<UCHAR> pipes; // endpoint addresses, input pipes first
};

FakeUsbTarget::Description describe(std::vector<FakeUsbTarget::Interface> interfaces, USHORT extraBytes = 0,
                                    USHORT vendorId = QB_USB_VENDOR_ID)
{
    FakeUsbTarget::Description description;
    description.interfaces = std::move(interfaces);
    description.extraBytes = extraBytes;
    description.vendorId = vendorId;
    return description;
}

using Ep = FakeUsbTarget::Endpoint;

// The first read asks for 64 bytes, and a second follows only if the configuration is longer. With
// 9 bytes for its header, 9 per interface and 7 per endpoint, two interfaces with four endpoints
// make 9 + 18 + 28 = 55, so one read will do; three interfaces with five endpoints make 9 + 27 +
// 35 = 71, so 71 bytes are read again. A single interface is used as it is; of several, the second
// is used, even if the others have endpoints too.
const ConfigurationCase configurationCases[] = {
    {"ShortConfigurationIsReadOnce", FakeUsbTarget::quellbridge(), STATUS_SUCCESS, {64}, {0x81, 0x01}},
    {"LongConfigurationIsReadAgainWhole",
     describe({{}, {{Ep{0x01}, Ep{0x81}}}}, 80),
     STATUS_SUCCESS,
     {64, 9 + 9 + 9 + 7 + 7 + 80},
     {0x81, 0x01}},
    {"SingleInterfaceIsTheOneInUse", describe({{{Ep{0x02}, Ep{0x83}}}}), STATUS_SUCCESS, {64}, {0x83, 0x02}},
    {"SecondOfSeveralInterfacesIsInUse",
     describe({{{Ep{0x05}}}, {{Ep{0x01}, Ep{0x81}}}, {{Ep{0x06}, Ep{0x86}}}}),
     STATUS_SUCCESS,
     {64, 9 + 3 * 9 + 5 * 7},
     {0x81, 0x01}},
    {"InputPipesComeFirstInEndpointOrder",
     describe({{}, {{Ep{0x01}, Ep{0x82}, Ep{0x03}, Ep{0x81}}}}),
     STATUS_SUCCESS,
     {64},
     {0x82, 0x81, 0x01, 0x03}},
    {"ForeignVendorIsRefused",
     describe({{}, {{Ep{0x01}, Ep{0x81}}}}, 0, 0x1234),
     STATUS_INSUFFICIENT_RESOURCES,
     {64},
     {}},
    {"DeviceWithoutInterfacesIsRefused", describe({}), STATUS_INSUFFICIENT_RESOURCES, {64}, {}},
};

class ConfigurationTest : public UsbDeviceTest, public testing::WithParamInterface<ConfigurationCase>
{
};

// The descriptor reads are checked for refused devices as well: the vendor or interface count
// leads to a refusal, but the device descriptor has still been read once and the configuration
// once.
TEST_P(ConfigurationTest, SelectsTheMidiStreamingInterface)
{
    const ConfigurationCase& c = GetParam();
    EXPECT_EQ(c.status, start(c.description));
    EXPECT_EQ(c.configurationReads, target->descriptorReads(USB_CONFIGURATION_DESCRIPTOR_TYPE));
    EXPECT_EQ(std::vector<ULONG>{sizeof(USB_DEVICE_DESCRIPTOR)},
              target->descriptorReads(USB_DEVICE_DESCRIPTOR_TYPE));
    // The pipe checks apply to accepted devices; a refused start has no pipe list to compare.
    if (!NT_SUCCESS(c.status))
        return;
    std::vector<UCHAR> endpoints;
    for (const DevStatusPipeRecord& record : pipeRecords())
    {
        endpoints.push_back(UCHAR(record.endpointAddress));
        // The record holds the handle in 32 bits, so the expected pointer value is cut to the same
        // width before the compare.
        EXPECT_EQ(ULONG(ULONG_PTR(FakeUsbTarget::pipeHandle(UCHAR(record.endpointAddress)))),
                  record.pipeHandle);
        EXPECT_EQ(64u, record.maximumPacketSize);
        EXPECT_EQ(ULONG(UsbdPipeTypeBulk), record.pipeType);
    }
    // Compares order as well as content: endpoints 01, 82, 03, 81 must come out as 82, 81, 01, 03,
    // inputs first and each direction in descriptor order.
    EXPECT_EQ(c.pipes, endpoints);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigurationTest, testing::ValuesIn(configurationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbDeviceTest, ReportsTheDescriptorValues)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    USHORT vendor = 0, product = 0, bcd = 0;
    EXPECT_EQ(STATUS_SUCCESS, device->GetDeviceDescriptorInfo(&vendor, &product, &bcd));
    EXPECT_EQ(QB_USB_VENDOR_ID, vendor);
    EXPECT_EQ(QB_USB_PRODUCT_ID, product);
    EXPECT_EQ(0x0102, bcd);
    // One missing output pointer is enough for a refusal, even though the other two are valid.
    // InitDevice refuses a null first argument in the same way, here on a device that is already
    // started.
    EXPECT_EQ(STATUS_INVALID_PARAMETER, device->GetDeviceDescriptorInfo(&vendor, nullptr, &bcd));
    EXPECT_EQ(STATUS_INVALID_PARAMETER, device->InitDevice(nullptr, target->functionDevice()));
}

// Moves one failing allocation through the start path for each pool tag in turn. Where skip goes
// past the last allocation with that tag, start succeeds, so both results are accepted; what
// counts is that the pool is empty after teardown in either case.
TEST_F(UsbDeviceTest, EveryFailedAllocationAtStartLeavesNothingBehind)
{
    for (ULONG tag : {POOLTAG_NEW, POOLTAG_WDM, nt::poolTag("Irp ")})
    {
        for (int skip = 0; skip < 8; skip++)
        {
            nt::failPoolAllocation(tag, skip);
            const NTSTATUS status = start();
            // Cleared before teardown so that the failure can hit start alone, and so that one
            // which was never reached does not carry over into the next pass.
            nt::clearPoolFailure();
            EXPECT_TRUE(status == STATUS_SUCCESS || status == STATUS_INSUFFICIENT_RESOURCES)
                << std::hex << status;
            // The device goes before the target it talks to, and the leak check comes last because
            // blocks still owned by either would count as leaks.
            releaseDevice();
            target.reset();
            pool.expectNoLeak();
        }
    }
}

// ---- Input -----------------------------------------------------------------------------

TEST_F(UsbDeviceTest, InputPipeOffersItsWholeBufferAndResubmitsAfterEveryTransfer)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    CVpInBuffer ring;
    ring.createBuffer(16, sizeof(VpInEvent));
    device->StartInput(0, &ring, nullptr);
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1));
    EXPECT_EQ(64u, target->queuedLength(IN_EP));

    // The second packet's CIN 0 carries nothing; 2 trailing bytes are no packet.
    Bytes data = bytesOf({packet(0x09, 0x90, 0x3C, 0x40), packet(0, 0, 0, 0)});
    // The transfer is now 4 + 4 + 2 = 10 bytes. The tail would read as a one-byte F8 message if a
    // cut-off packet were decoded, so the single event expected below shows that it is ignored.
    data.push_back(0x0F);
    data.push_back(0xF8);
    target->complete(IN_EP, STATUS_SUCCESS, data);
    // No wait is needed here: the pipe is resubmitted before complete returns.
    EXPECT_EQ(1u, target->queued(IN_EP));

    VpInEvent* event = ring.popData();
    ASSERT_NE(nullptr, event);
    // CIN 9 means three MIDI bytes. The packet's leading byte is not part of the event.
    EXPECT_EQ(3, event->length);
    EXPECT_EQ(0, std::memcmp(event->data, "\x90\x3C\x40", 3));
    EXPECT_EQ(nullptr, ring.popData());
    device->StopInput(0, &ring);
}

// The high half of a packet's first byte is the cable and the low half the CIN. 5C is cable 5 with
// a two-byte message and AF is cable 10 with a single byte; both rings must receive both, in
// order.
TEST_F(UsbDeviceTest, EveryCaptureRingGetsEveryPacketWhateverItsCable)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    CVpInBuffer first, second, full;
    first.createBuffer(4, sizeof(VpInEvent));
    second.createBuffer(4, sizeof(VpInEvent));
    full.createBuffer(1, sizeof(VpInEvent));
    // Fills the one-element ring before it is attached. It is started between the other two, so a
    // delivery loop that stopped at a full ring would leave the second one empty.
    const BYTE filler = 0xFE;
    full.pushData(&filler, 1, 0);
    device->StartInput(0, &first, nullptr);
    device->StartInput(0, &full, nullptr);
    device->StartInput(0, &second, nullptr);
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1));

    target->complete(IN_EP, STATUS_SUCCESS, bytesOf({packet(0x5C, 0xC1, 0x05), packet(0xAF, 0xF8)}));
    for (CVpInBuffer* ring : {&first, &second})
    {
        VpInEvent a = *ring->popData();
        EXPECT_EQ(2, a.length);
        EXPECT_EQ(0xC1, a.data[0]);
        VpInEvent b = *ring->popData();
        EXPECT_EQ(1, b.length);
        EXPECT_EQ(0xF8, b.data[0]);
    }
    // A full ring loses the events for its own stream only.
    EXPECT_EQ(1, full.getFill());
    for (CVpInBuffer* ring : {&first, &full, &second})
        device->StopInput(0, ring);
}

// With clocks 777 and 888 inserted in that order, the stamp must be 777. Once both are removed,
// the time comes from the tick count instead.
TEST_F(UsbDeviceTest, InputIsStampedByTheFirstMasterClockElseByTheTickCount)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    FixedClock clock(777), later(888);
    CVpInBuffer ring;
    ring.createBuffer(8, sizeof(VpInEvent));
    device->InsertMasterClock(nullptr, &clock);
    device->InsertMasterClock(nullptr, &later);
    device->StartInput(0, &ring, nullptr);
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1));

    target->complete(IN_EP, STATUS_SUCCESS, bytesOf({packet(0x0F, 0xF8)}));
    EXPECT_EQ(777, ring.popData()->time);

    device->RemoveMasterClock(nullptr, &clock);
    device->RemoveMasterClock(nullptr, &later);
    // This completes the transfer that was resubmitted by the first completion, so there is
    // nothing to wait for.
    target->complete(IN_EP, STATUS_SUCCESS, bytesOf({packet(0x0F, 0xF8)}));
    const LONGLONG time = ring.popData()->time;
    EXPECT_GT(time, 0);
    // A time made from the tick count is a whole multiple of the clock interrupt's increment.
    EXPECT_EQ(0, time % KeQueryTimeIncrement());
    device->StopInput(0, &ring);
}

// ---- Output ----------------------------------------------------------------------------

TEST_F(UsbDeviceTest, OneRenderStreamSendsAtMostTwoPacketsPerTransfer)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    CVpOutBuffer ring;
    ring.createBuffer(16, 4);
    // Five packets are waiting before the stream starts, so StartOutput itself sets off the first
    // transfer. Each completion then queues the next, splitting them 2 + 2 + 1.
    for (BYTE i = 1; i <= 5; i++)
        ring.pushData(packet(0x0F, 0xF8, i));
    device->StartOutput(0, &ring, nullptr);

    ASSERT_TRUE(target->waitForQueued(OUT_EP, 1));
    EXPECT_EQ(bytesOf({packet(0x0F, 0xF8, 1), packet(0x0F, 0xF8, 2)}), target->complete(OUT_EP));
    EXPECT_EQ(bytesOf({packet(0x0F, 0xF8, 3), packet(0x0F, 0xF8, 4)}), target->complete(OUT_EP));
    EXPECT_EQ(bytesOf({packet(0x0F, 0xF8, 5)}), target->complete(OUT_EP));
    EXPECT_EQ(0u, target->queued(OUT_EP)); // the rings are empty: the pipe goes idle
    device->StopOutput(0, &ring);
}

TEST_F(UsbDeviceTest, RenderStreamsShareATransferInTurn)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    CVpOutBuffer rings[3];
    // The rings are attached while still empty. Had they been filled first, starting ring 0 would
    // have sent its packets alone, before the others could take a share.
    for (CVpOutBuffer& ring : rings)
    {
        ring.createBuffer(16, 4);
        device->StartOutput(0, &ring, nullptr);
    }
    for (BYTE s = 0; s < 3; s++)
        for (BYTE i = 1; i <= 3; i++)
            rings[s].pushData(packet(0x0F, 0xF8, s, i));
    device->TriggerDevice(nt::IDevice::OUTPUT_PIPE);

    ASSERT_TRUE(target->waitForQueued(OUT_EP, 1));
    // Packets are taken one per stream per round, not two at a time from one ring. Two rounds over
    // three streams give 6 packets or 24 bytes; the third packet of each ring is left for the next
    // transfer.
    EXPECT_EQ(bytesOf({packet(0x0F, 0xF8, 0, 1), packet(0x0F, 0xF8, 1, 1), packet(0x0F, 0xF8, 2, 1),
                       packet(0x0F, 0xF8, 0, 2), packet(0x0F, 0xF8, 1, 2), packet(0x0F, 0xF8, 2, 2)}),
              target->complete(OUT_EP));
    EXPECT_EQ(bytesOf({packet(0x0F, 0xF8, 0, 3), packet(0x0F, 0xF8, 1, 3), packet(0x0F, 0xF8, 2, 3)}),
              target->complete(OUT_EP));
    for (CVpOutBuffer& ring : rings)
        device->StopOutput(0, &ring);
}

TEST_F(UsbDeviceTest, TransferHoldsAtMostTheEndpointsPacketSize)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    // Twenty streams with two packets each offer 20 * 2 * 4 = 160 bytes, more than the 64 that one
    // transfer can carry, so the packet size is the limit here and not the two packets per stream.
    CVpOutBuffer rings[20];
    for (CVpOutBuffer& ring : rings)
    {
        ring.createBuffer(4, 4);
        device->StartOutput(0, &ring, nullptr);
    }
    for (CVpOutBuffer& ring : rings)
    {
        ring.pushData(packet(0x0F, 0xF8));
        ring.pushData(packet(0x0F, 0xFA));
    }
    device->TriggerDevice(nt::IDevice::OUTPUT_PIPE);
    ASSERT_TRUE(target->waitForQueued(OUT_EP, 1));
    EXPECT_EQ(64u, target->queuedLength(OUT_EP));
    // Drain: every packet goes out exactly once.
    size_t sent = 0;
    // Relies on complete queueing the follow-up transfer before it returns; otherwise the loop
    // would end early and the byte count would fall short.
    while (target->queued(OUT_EP))
        sent += target->complete(OUT_EP).size();
    EXPECT_EQ(20u * 2 * 4, sent);
    for (CVpOutBuffer& ring : rings)
        device->StopOutput(0, &ring);
}

TEST_F(UsbDeviceTest, StreamTableHoldsThirtyTwoAndKeepsOrderWhenOneStops)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    CVpOutBuffer rings[33];
    for (BYTE i = 0; i < 33; i++)
    {
        rings[i].createBuffer(4, 4);
        device->StartOutput(0, &rings[i], nullptr);
    }
    // The thirty-third was not recorded: its packet never goes out.
    rings[32].pushData(packet(0x0F, 0xF8, 32));
    device->TriggerDevice(nt::IDevice::OUTPUT_PIPE);
    // Rings 0 to 31 are empty, so anything queued here could only have come from ring 32.
    EXPECT_EQ(0u, target->queued(OUT_EP));

    // Leaves a gap near the front of the table. Packets from rings 0, 2 and 3 must still go out in
    // that order, while ring 1 is filled again but no longer read. The freed place does not bring
    // in ring 32 either.
    device->StopOutput(0, &rings[1]);
    for (BYTE i : {0, 1, 2, 3})
        rings[i].pushData(packet(0x0F, 0xF8, i));
    device->TriggerDevice(nt::IDevice::OUTPUT_PIPE);
    ASSERT_TRUE(target->waitForQueued(OUT_EP, 1));
    EXPECT_EQ(bytesOf({packet(0x0F, 0xF8, 0), packet(0x0F, 0xF8, 2), packet(0x0F, 0xF8, 3)}),
              target->complete(OUT_EP));
    for (CVpOutBuffer& ring : rings)
        device->StopOutput(0, &ring);
}

// ---- Errors, removal and teardown --------------------------------------------------------

TEST_F(UsbDeviceTest, FailedInputTransferIsRetriedAfterAPause)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    device->SetDevStatusMode(DEVSTATUS_TRACE_ERRORS);
    CVpInBuffer ring;
    ring.createBuffer(8, sizeof(VpInEvent));
    device->StartInput(0, &ring, nullptr);

    // The first pass waits for the transfer queued by StartInput, later passes for the retry that
    // ends the pause. The two checks for an empty queue must run within that pause, so slow work
    // does not belong between them.
    for (int failure = 0; failure < 3; failure++)
    {
        ASSERT_TRUE(target->waitForQueued(IN_EP, 1));
        target->complete(IN_EP, STATUS_UNSUCCESSFUL);
        EXPECT_EQ(0u, target->queued(IN_EP)) << "no retry at once";
        device->TriggerDevice(nt::IDevice::INPUT_PIPE);
        EXPECT_EQ(0u, target->queued(IN_EP)) << "a trigger during the pause submits nothing";
    }
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1)) << "the pipe came back after the pause";
    target->complete(IN_EP, STATUS_SUCCESS, bytesOf({packet(0x09, 0x90, 0x3C, 0x40)}));
    EXPECT_EQ(1, ring.getFill());
    // STATUS_UNSUCCESSFUL is c0000001 in hex. Each entry begins and ends with a space, hence the
    // double spaces between the three.
    EXPECT_EQ(" Error: c0000001 (0)  Error: c0000001 (0)  Error: c0000001 (0) ", statusText());
    device->StopInput(0, &ring);
}

TEST_F(UsbDeviceTest, OlderSystemsRetryFiveFailuresAtOnceThenPause)
{
    bWinXP = FALSE;
    ASSERT_EQ(STATUS_SUCCESS, start());
    CVpInBuffer ring;
    ring.createBuffer(8, sizeof(VpInEvent));
    device->StartInput(0, &ring, nullptr);
    // The queue is checked without waiting, because a retry on this path is submitted within the
    // completion itself.
    for (int failure = 0; failure < 5; failure++)
    {
        ASSERT_EQ(1u, target->queued(IN_EP));
        target->complete(IN_EP, STATUS_UNSUCCESSFUL);
    }
    // This is the fifth immediate retry, the sixth transfer in all. Its failure is the first to
    // leave the pipe idle until the pause is over.
    EXPECT_EQ(1u, target->queued(IN_EP));
    target->complete(IN_EP, STATUS_UNSUCCESSFUL);
    EXPECT_EQ(0u, target->queued(IN_EP));
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1)) << "the pipe came back after the pause";
    device->StopInput(0, &ring);
}

TEST_F(UsbDeviceTest, FailedOutputTransferIsRetriedAndOutputGoesOn)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    CVpOutBuffer ring;
    ring.createBuffer(16, 4);
    for (BYTE i = 1; i <= 4; i++)
        ring.pushData(packet(0x0F, 0xF8, i));
    device->StartOutput(0, &ring, nullptr);
    ASSERT_TRUE(target->waitForQueued(OUT_EP, 1));
    // The failed transfer carried packets 1 and 2. They are not sent again: the pipe comes back
    // with 3 and 4, so a failure costs the packets that were under way but not the stream.
    target->complete(OUT_EP, STATUS_UNSUCCESSFUL);
    ASSERT_TRUE(target->waitForQueued(OUT_EP, 1));
    EXPECT_EQ(bytesOf({packet(0x0F, 0xF8, 3), packet(0x0F, 0xF8, 4)}), target->complete(OUT_EP));
    device->StopOutput(0, &ring);
}

TEST_F(UsbDeviceTest, DeviceThatLeftTheBusGetsNoFurtherTransfers)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    CVpInBuffer in;
    in.createBuffer(8, sizeof(VpInEvent));
    CVpOutBuffer out;
    out.createBuffer(16, 4);
    // Two of the six packets go into the transfer that is queued before the unplugging, which is
    // why four must still be in the ring at the end.
    for (BYTE i = 1; i <= 6; i++)
        out.pushData(packet(0x0F, 0xF8, i));
    device->StartInput(0, &in, nullptr);
    device->StartOutput(0, &out, nullptr);
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1));
    ASSERT_TRUE(target->waitForQueued(OUT_EP, 1));

    target->unplug();
    device->TriggerDevice(nt::IDevice::INPUT_PIPE);
    device->TriggerDevice(nt::IDevice::OUTPUT_PIPE);
    EXPECT_EQ(0u, target->queued(IN_EP));
    EXPECT_EQ(0u, target->queued(OUT_EP));
    EXPECT_EQ(4, out.getFill()) << "nothing more was taken from the ring";
    device->StopOutput(0, &out);
    device->StopInput(0, &in);
}

TEST_F(UsbDeviceTest, StoppingTheLastCaptureStreamCancelsTheInputTransfer)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    CVpInBuffer first, second;
    first.createBuffer(8, sizeof(VpInEvent));
    second.createBuffer(8, sizeof(VpInEvent));
    device->StartInput(0, &first, nullptr);
    device->StartInput(0, &second, nullptr);
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1));
    device->StopInput(0, &first);
    // One transfer serves both capture streams, so it must stay queued as long as one of them is
    // left.
    EXPECT_EQ(1u, target->queued(IN_EP));
    device->StopInput(0, &second);
    // Checked without a wait: the cancellation is over by the time StopInput returns.
    EXPECT_EQ(0u, target->queued(IN_EP));

    // Starting again resumes the cycle.
    device->StartInput(0, &first, nullptr);
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1));
    device->StopInput(0, &first);
}

TEST_F(UsbDeviceTest, ResetForgetsTheStreamsAndAbortsThePipes)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    CVpInBuffer in;
    in.createBuffer(8, sizeof(VpInEvent));
    CVpOutBuffer out;
    out.createBuffer(8, 4);
    device->StartInput(0, &in, nullptr);
    device->StartOutput(0, &out, nullptr);
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1));
    device->SetDevStatusData("abc", 3);

    EXPECT_EQ(STATUS_SUCCESS, device->Reset());
    // One abort for each of the two pipes, although the output pipe has nothing queued because its
    // ring is empty.
    EXPECT_EQ(2, target->aborts());
    EXPECT_EQ(0u, target->queued(IN_EP));
    EXPECT_EQ("", statusText());
    // The ring still exists but is no longer attached, so neither this packet nor the trigger may
    // start a transfer. For the same reason the test ends without stopping the streams.
    out.pushData(packet(0x0F, 0xF8));
    device->TriggerDevice(nt::IDevice::OUTPUT_PIPE);
    EXPECT_EQ(0u, target->queued(OUT_EP)) << "the render stream was forgotten";
}

TEST_F(UsbDeviceTest, ReleaseWaitsForAnAbortedTransferToComeBack)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    CVpInBuffer ring;
    ring.createBuffer(8, sizeof(VpInEvent));
    device->StartInput(0, &ring, nullptr);
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1));

    // The host controller gives the cancelled transfer back only later; until then
    // the pipe's request, URB and buffer must stay.
    target->setSlowAbort(true);
    std::atomic<bool> completed = false;
    std::thread controller(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Set before the transfer is handed back. The release may return as soon as complete
            // has run, and with the opposite order the main thread could still read false.
            completed = true;
            target->complete(IN_EP, STATUS_CANCELLED);
        });
    releaseDevice();
    // Must be checked before the join. After it the flag would be true in any case and would no
    // longer show that the release had waited.
    EXPECT_TRUE(completed);
    controller.join();
}

// ---- Status operations -----------------------------------------------------------------

TEST_F(UsbDeviceTest, StatusTextIsHandedOutInPiecesOfSixtyFour)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    const std::string text(100, 'x');
    EXPECT_EQ(STATUS_SUCCESS, device->SetDevStatusData(text.data(), 100));
    DevStatusRecord record = {};
    // The pattern shows which fields GetDevStatus leaves alone; the reserved field must come back
    // untouched.
    std::memset(&record, 0xAA, sizeof(record));
    EXPECT_EQ(STATUS_SUCCESS, device->GetDevStatus(&record));
    EXPECT_EQ(64u, record.textLength);
    EXPECT_EQ(0xAAAAAAAAu, record.reserved);
    // The 100 characters come out as 64, then 36, then an empty record, so a length of zero tells
    // a reader that the text is used up.
    device->GetDevStatus(&record);
    EXPECT_EQ(36u, record.textLength);
    device->GetDevStatus(&record);
    EXPECT_EQ(0u, record.textLength);

    EXPECT_EQ(STATUS_INVALID_PARAMETER, device->SetDevStatusData(nullptr, 1));
    EXPECT_EQ(STATUS_INVALID_PARAMETER, device->SetDevStatusData("a", -1));
    // Text as long as the whole ring does not fit even when the ring is empty. It is dropped
    // entirely, not cut short, and the call still reports success.
    const std::string huge(CUsbDevice::STATUS_RING_SIZE, 'y');
    EXPECT_EQ(STATUS_SUCCESS, device->SetDevStatusData(huge.data(), LONG(huge.size())));
    EXPECT_EQ("", statusText()) << "text that does not fit is dropped";
}

TEST_F(UsbDeviceTest, TraceBitsWriteTransfersIntoTheStatusText)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    device->SetDevStatusMode(DEVSTATUS_TRACE_IN_BYTES | DEVSTATUS_TRACE_OUT_BYTES);
    CVpInBuffer in;
    in.createBuffer(8, sizeof(VpInEvent));
    CVpOutBuffer out;
    out.createBuffer(8, 4);
    out.pushData(packet(0x0F, 0xFA));
    device->StartInput(0, &in, nullptr);
    device->StartOutput(0, &out, nullptr);
    ASSERT_TRUE(target->waitForQueued(OUT_EP, 1));
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1));
    target->complete(IN_EP, STATUS_SUCCESS, bytesOf({packet(0x0F, 0xF8)}));
    // Output is traced when it is submitted and input when it completes. The output transfer is
    // never completed here, yet its bytes come first. Each byte is written as two hex digits and a
    // space.
    EXPECT_EQ("0f fa 00 00 0f f8 00 00 ", statusText());
    device->StopOutput(0, &out);
    device->StopInput(0, &in);
}

// Adds helpers for direct pipe calls. CallPipe blocks until its transfer ends, so a second thread
// has to do the completing.
class PipeCallTest : public UsbDeviceTest
{
protected:
    // Runs a pipe call while a helper plays the host controller.
    NTSTATUS call(Bytes& record, UCHAR endpoint, const Bytes& answer, Bytes* sent = nullptr)
    {
        std::thread controller(
            [&]
            {
                // If no transfer shows up, the helper completes nothing and simply ends, so a call
                // that was refused early still returns its own status.
                if (target->waitForQueued(endpoint, 1))
                {
                    Bytes out = target->complete(endpoint, STATUS_SUCCESS, answer);
                    if (sent)
                        *sent = out;
                }
            });
        NTSTATUS status = device->CallPipe(record.data(), ULONG(record.size()), nullptr, FALSE);
        // Joined before returning because the helper writes through sent and uses references to
        // the caller's data.
        controller.join();
        return status;
    }

    // Lays out a call record as the header followed directly by the data. The size must cover
    // both, as the copy does not check it; a larger size leaves zeroed room for received bytes.
    static Bytes record(ULONG handle, ULONG endpoint, ULONG requested, ULONG length, const Bytes& data,
                        size_t size)
    {
        Bytes bytes(size, 0);
        DevStatusPipeCall header = {};
        header.pipeHandle = handle;
        header.endpointAddress = endpoint;
        header.bytesRequested = requested;
        header.transferLength = length;
        std::memcpy(bytes.data(), &header, sizeof(header));
        std::copy(data.begin(), data.end(), bytes.begin() + sizeof(header));
        return bytes;
    }

    // Cuts the handle to the 32 bits that a call record has for it.
    static ULONG handleOf(UCHAR endpoint) { return ULONG(ULONG_PTR(FakeUsbTarget::pipeHandle(endpoint))); }
};

TEST_F(PipeCallTest, OutputCallSendsTheRecordsData)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    // The record carries four data bytes but a transfer length of 3, so the fourth must not be
    // sent.
    Bytes r = record(handleOf(OUT_EP), OUT_EP, 0, 3, {0x0F, 0xF8, 0x00, 0x00}, 44);
    Bytes sent;
    EXPECT_EQ(STATUS_SUCCESS, call(r, OUT_EP, {}, &sent));
    EXPECT_EQ((Bytes{0x0F, 0xF8, 0x00}), sent);
}

TEST_F(PipeCallTest, InputCallIsLimitedToThePacketSizeAndTheRecord)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    // The 1000 bytes asked for are limited twice: by the 64-byte packet size, then by the 8 bytes
    // that the record has behind its 36-byte header. Of the ten bytes answered, eight are kept.
    Bytes r = record(handleOf(IN_EP), IN_EP, 1000, 0, {}, 36 + 8);
    EXPECT_EQ(STATUS_SUCCESS, call(r, IN_EP, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    ULONG received = 0;
    // The received count is read from offset 32, the last four bytes before the data.
    std::memcpy(&received, r.data() + 32, 4);
    EXPECT_EQ(8u, received);
    EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 6, 7, 8}), Bytes(r.begin() + 36, r.end()));
}

TEST_F(PipeCallTest, InputCallOffersAWholePacketAndGivesUpWhenNothingComes)
{
    // A device may answer any input transfer with a whole packet, so the call
    // asks for one even when the caller wants less; and a device with nothing
    // to send never answers, so the call cancels its transfer after a while.
    ASSERT_EQ(STATUS_SUCCESS, start());
    Bytes r = record(handleOf(IN_EP), IN_EP, 2, 0, {}, 36 + 8);
    ULONG offered = 0;
    std::thread controller(
        [&]
        {
            // Only looks at the length and never completes the transfer, so the call has to end by
            // its own timeout.
            if (target->waitForQueued(IN_EP, 1))
                offered = target->queuedLength(IN_EP);
        });
    EXPECT_EQ(STATUS_IO_TIMEOUT, device->CallPipe(r.data(), ULONG(r.size()), nullptr, FALSE));
    controller.join();
    EXPECT_EQ(64u, offered);
    EXPECT_EQ(0u, target->queued(IN_EP)) << "the transfer was cancelled";

    // The same record is used again, still asking for 2 bytes, which also shows that a call works
    // normally after one that timed out.
    EXPECT_EQ(STATUS_SUCCESS, call(r, IN_EP, {9, 8, 7}));
    ULONG received = 0;
    std::memcpy(&received, r.data() + 32, 4);
    EXPECT_EQ(2u, received);
    // Three bytes arrive but two were asked for. The third place keeps its initial zero, so the
    // surplus did not reach the caller's record.
    EXPECT_EQ((Bytes{9, 8, 0}), Bytes(r.begin() + 36, r.begin() + 39));
}

TEST_F(PipeCallTest, UnknownHandleOrDirectionIsNoPipe)
{
    ASSERT_EQ(STATUS_SUCCESS, start());
    // No helper thread is needed in this test: both calls are refused before a transfer is
    // submitted, and one that got through would end in a timeout instead.
    Bytes unknown = record(0x7777, IN_EP, 4, 0, {}, 40);
    EXPECT_EQ(STATUS_PIPE_NOT_AVAILABLE, device->CallPipe(unknown.data(), 40, nullptr, FALSE));
    // The handle belongs to a real pipe, but the endpoint address names the other direction. Both
    // have to agree for a pipe to be found.
    Bytes wrongDirection = record(handleOf(OUT_EP), IN_EP, 4, 0, {}, 40);
    EXPECT_EQ(STATUS_PIPE_NOT_AVAILABLE, device->CallPipe(wrongDirection.data(), 40, nullptr, FALSE));
}
} // namespace
