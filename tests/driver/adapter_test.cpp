/*
 * Runs the driver against a simulated USB bus, plug and play manager and Quellbridge, and checks
 * what a DirectMusic client would see. A test loads the driver, attaches a device, opens ports by
 * their description, then writes event records or reads them back and compares the plain MIDI
 * bytes. Transfers complete on another thread than the test's, so results are awaited with a limit
 * of five seconds instead of being read at once. A test closes the pins it opened; the fixture
 * then drops the filters, the bus and the driver, in that order, and checks the pool last.
 */
#include "driver/adapter.h"

#include "platform/nt/pnpmanager.h"
#include "platform/nt/quellbridgeids.h"
#include "platform/win32/dmusickernel.h"
#include "simulation/quellbridgedevice.h"
#include "simulation/usbbus.h"
#include "tests/driver/poolcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
using Bytes = std::vector<BYTE>;
using namespace std::chrono_literals;

const std::string quellbridgeId = nt::usbHardwareId(QB_USB_VENDOR_ID, QB_USB_PRODUCT_ID);

// A Quellbridge that reports another identity.
class ForeignDevice : public sim::QuellbridgeDevice
{
public:
    ForeignDevice(USHORT vendorId, USHORT productId) : vendorId(vendorId), productId(productId) {}

    // Keeps the rest of the real descriptor, so the identity is the only thing the driver can
    // object to. Vendor and product ID sit at offsets 8 and 10, low byte first: vendor 0x1234
    // becomes 0x34, 0x12.
    std::vector<std::uint8_t> deviceDescriptor() const override
    {
        std::vector<std::uint8_t> bytes = sim::QuellbridgeDevice::deviceDescriptor();
        bytes[8] = BYTE(vendorId);
        bytes[9] = BYTE(vendorId >> 8);
        bytes[10] = BYTE(productId);
        bytes[11] = BYTE(productId >> 8);
        return bytes;
    }

    const USHORT vendorId;
    const USHORT productId;
};

// Wakes a test when a capture pin has data.
class CaptureClient : public IDMusKernelPinClient
{
public:
    void dataArrived() override
    {
        std::lock_guard<std::mutex> guard(lock);
        // The flag remembers an arrival that comes before the test waits; a bare notification
        // would be lost then.
        arrived = true;
        changed.notify_all();
    }

    bool wait()
    {
        std::unique_lock<std::mutex> guard(lock);
        // Checks the flag first, so it returns at once when data has already arrived, and returns
        // false after five seconds without any.
        const bool result = changed.wait_for(guard, 5s, [this] { return arrived; });
        // Cleared so that the next wait needs a new arrival. Several arrivals before one wait
        // count as one.
        arrived = false;
        return result;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool arrived = false;
};

// One DirectMusic buffer record per message: header, bytes, padding to 8.
Bytes records(const std::vector<Bytes>& messages)
{
    Bytes buffer;
    for (const Bytes& message : messages)
    {
        DMUS_EVENTHEADER header = {};
        header.cbEvent = DWORD(message.size());
        header.dwChannelGroup = 1;
        // Short messages go out as structured events, SysEx as raw data: {0x90, 0x3C, 0x40} gets
        // the flag, anything that starts with 0xF0 does not. A message needs at least one byte,
        // since its first one is looked at here.
        header.dwFlags = message.size() <= 3 && message[0] != 0xF0 ? DMUS_EVENT_STRUCTURED : 0;
        // Zero-filled to the full record size, so the padding behind the message is defined and
        // the next record starts aligned.
        Bytes record(DMUS_EVENT_SIZE(header.cbEvent), 0);
        std::memcpy(record.data(), &header, sizeof(header));
        std::copy(message.begin(), message.end(), record.begin() + sizeof(header));
        buffer.insert(buffer.end(), record.begin(), record.end());
    }
    return buffer;
}

// The MIDI bytes of the records a capture pin hands out.
Bytes midiOf(const Bytes& buffer)
{
    Bytes midi;
    // Stops when no whole header is left, so an empty buffer gives no bytes.
    for (size_t offset = 0; offset + sizeof(DMUS_EVENTHEADER) <= buffer.size();)
    {
        DMUS_EVENTHEADER header;
        // Copied out because the byte buffer promises no alignment for the header.
        std::memcpy(&header, buffer.data() + offset, sizeof(header));
        const BYTE* data = buffer.data() + offset + sizeof(header);
        midi.insert(midi.end(), data, data + header.cbEvent);
        // Steps over the padding too, with the same size rule that records() uses to lay the
        // records out.
        offset += DMUS_EVENT_SIZE(header.cbEvent);
    }
    return midi;
}

// Owns the simulated system for one test. The helpers leave references in filters and the loaded
// driver in driver, and the destructor takes both down.
class AdapterTest : public testing::Test
{
protected:
    AdapterTest() : bus(std::make_unique<sim::UsbBus>(pnp)) {}

    ~AdapterTest() override
    {
        // The references go first, so the test holds nothing of the driver's when the device and
        // the driver go away.
        for (IDMusKernelFilter* filter : filters)
            filter->Release();
        // The bus ends while the driver is still loaded, so the driver can handle the loss of its
        // devices.
        bus.reset();
        if (driver)
            pnp.unloadDriver(driver);
        // Checked last, when filters, bus and driver are gone; anything still allocated before
        // that would count as a leak.
        pool.expectNoLeak();
    }

    // A failed ASSERT returns only from this helper, not from the test that called it.
    void load(const std::vector<std::string>& ids = {quellbridgeId})
    {
        ASSERT_EQ(STATUS_SUCCESS, pnp.loadDriver(DriverEntry, u"quellbridge", ids, &driver));
    }

    // Returns once plug and play is idle, so the caller can check the outcome of the start right
    // away.
    PDEVICE_OBJECT attach(std::shared_ptr<sim::QuellbridgeDevice> device)
    {
        bus->attach(device);
        pnp.waitForIdle();
        return bus->physicalDeviceObject(*device);
    }

    // The published filters of the driver's subdevices.
    DWORD publishedFilters()
    {
        for (IDMusKernelFilter* filter : filters)
            filter->Release();
        // Offers room for eight filters and then cuts the list to those filled in: a count of 1
        // leaves one entry, a count of 0 an empty list. The returned count is not cut.
        filters.assign(8, nullptr);
        const DWORD count = DMusKernelGetFilters(filters.data(), DWORD(filters.size()));
        filters.resize(std::min<size_t>(count, filters.size()));
        return count;
    }

    // Opens the filter's port whose description is name.
    IDMusKernelPin* open(const std::u16string& name, IDMusKernelPinClient* client = nullptr)
    {
        // Needs exactly one filter. The call also renews the list and releases the earlier
        // references, so a filter pointer from before an open() must not be used after it, while
        // pins already open stay in use.
        if (publishedFilters() != 1)
            return nullptr;
        IDMusKernelFilter* filter = filters[0];
        for (DWORD port = 0; port < filter->getPortCount(); port++)
        {
            DMusKernelPortCaps caps = {};
            filter->getPortCaps(port, &caps);
            if (name != caps.wszDescription)
                continue;
            DWORD granted = 0;
            IDMusKernelPin* pin = nullptr;
            if (FAILED(filter->openPin(port, 1, &granted, client, &pin)))
                return nullptr;
            // The pin is handed out running, ready for write() and read(). The caller has to end
            // it with close().
            pin->setRunning(true);
            return pin;
        }
        return nullptr;
    }

    // Waits until the device has failed every transfer it was asked to fail.
    static bool failuresDone(sim::QuellbridgeDevice& device, bool in)
    {
        // Looks at the device before the clock, so failures already used up return true without a
        // sleep.
        for (auto until = std::chrono::steady_clock::now() + 5s; device.failuresLeft(in) > 0;)
        {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Counterpart of open(): ends the stream, then gives up the reference that openPin() returned.
    // The pin is invalid afterwards.
    static void close(IDMusKernelPin* pin)
    {
        pin->close();
        pin->Release();
    }

    // Waits until the device has taken count MIDI bytes.
    static Bytes receivedMidi(sim::QuellbridgeDevice& device, size_t count)
    {
        Bytes midi;
        // Collects in pieces, as a message may arrive spread over several transfers. The result is
        // shorter than count after the time limit and longer when the last piece brought more, so
        // a comparison fails in both cases instead of hanging.
        for (auto until = std::chrono::steady_clock::now() + 5s;
             midi.size() < count && std::chrono::steady_clock::now() < until;)
        {
            Bytes more = device.takeReceivedMidi();
            midi.insert(midi.end(), more.begin(), more.end());
            if (midi.size() < count)
                std::this_thread::sleep_for(1ms);
        }
        return midi;
    }

    // Declared first, so it is constructed before the simulated system and destroyed after it.
    PoolSnapshot pool;
    nt::PnpManager pnp;
    // Held by pointer so that the destructor can end the bus before it unloads the driver.
    std::unique_ptr<sim::UsbBus> bus;
    // Null means there is nothing to unload; a test that unloads the driver itself has to reset
    // it.
    PDRIVER_OBJECT driver = nullptr;
    // Each entry holds a reference that publishedFilters() or the destructor releases.
    std::vector<IDMusKernelFilter*> filters;
};

TEST_F(AdapterTest, StartsTheQuellbridgeAndPublishesItsTwoPorts)
{
    load();
    auto device = std::make_shared<sim::QuellbridgeDevice>();
    PDEVICE_OBJECT pdo = attach(device);
    ASSERT_EQ(nt::PnpManager::DeviceState::Started, pnp.deviceState(pdo));
    EXPECT_EQ(1u, pnp.capabilities(pdo)->SurpriseRemovalOK);

    ASSERT_EQ(1u, publishedFilters());
    IDMusKernelFilter* filter = filters[0];
    ASSERT_EQ(2u, filter->getPortCount());
    std::vector<std::pair<std::u16string, DWORD>> ports;
    for (DWORD port = 0; port < 2; port++)
    {
        DMusKernelPortCaps caps = {};
        ASSERT_EQ(S_OK, filter->getPortCaps(port, &caps));
        ports.emplace_back(caps.wszDescription, caps.dwClass);
    }
    // Sorted by name so that the test does not depend on the port order: "Quellbridge In 1" comes
    // before "Quellbridge Out 1". The input port has class 0, the output port class 1.
    std::sort(ports.begin(), ports.end());
    EXPECT_EQ(u"Quellbridge In 1", ports[0].first);
    EXPECT_EQ(0u, ports[0].second);
    EXPECT_EQ(u"Quellbridge Out 1", ports[1].first);
    EXPECT_EQ(1u, ports[1].second);
}

struct ForeignCase
{
    const char* name;
    USHORT vendorId;
    USHORT productId;
};

class ForeignDeviceTest : public AdapterTest, public testing::WithParamInterface<ForeignCase>
{
};

TEST_P(ForeignDeviceTest, IsNotStartedAndGetsNoPorts)
{
    const ForeignCase& c = GetParam();
    // Registered for the device's ID too, so the driver is asked to start it.
    load({quellbridgeId, nt::usbHardwareId(c.vendorId, c.productId)});
    // The state must be StartFailed: the driver was matched to the device and refused it itself.
    PDEVICE_OBJECT pdo = attach(std::make_shared<ForeignDevice>(c.vendorId, c.productId));
    EXPECT_EQ(nt::PnpManager::DeviceState::StartFailed, pnp.deviceState(pdo));
    EXPECT_EQ(0u, publishedFilters());
}

// Each case changes one half of the identity and keeps the other, so a driver that compared only
// the vendor or only the product would fail one of them.
const ForeignCase foreignCases[] = {
    {"OtherProduct", QB_USB_VENDOR_ID, 0x2612},
    {"OtherVendor", 0x1234, QB_USB_PRODUCT_ID},
};

INSTANTIATE_TEST_SUITE_P(Cases, ForeignDeviceTest, testing::ValuesIn(foreignCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdapterTest, StreamsOpenAndCloseThroughPortClass)
{
    load();
    auto device = std::make_shared<sim::QuellbridgeDevice>();
    attach(device);
    CaptureClient client;
    IDMusKernelPin* out = open(u"Quellbridge Out 1");
    IDMusKernelPin* in = open(u"Quellbridge In 1", &client);
    ASSERT_NE(nullptr, out);
    ASSERT_NE(nullptr, in);

    const Bytes message = {0xF0, 0x7D, 0x01, 0x02, 0x03, 0xF7};
    // A short message and a SysEx share one buffer, so the driver has to step from the first
    // record to the second and handle both kinds. The device should get 3 + 6 = 9 bytes in that
    // order.
    const Bytes buffer = records({{0x90, 0x3C, 0x40}, message});
    ASSERT_EQ(S_OK, out->write(buffer.data(), DWORD(buffer.size()), 0));
    Bytes expected = {0x90, 0x3C, 0x40};
    expected.insert(expected.end(), message.begin(), message.end());
    EXPECT_EQ(expected, receivedMidi(*device, expected.size()));

    device->injectMidiInput({0xB0, 0x07, 0x64});
    // The pin is read only after its client was told of data, which checks the notification as
    // well as the bytes.
    ASSERT_TRUE(client.wait());
    BYTE read[256];
    const DWORD size = in->read(read, sizeof(read));
    // Only the part that read() filled is unpacked; the rest of the array is uninitialized.
    EXPECT_EQ((Bytes{0xB0, 0x07, 0x64}), midiOf(Bytes(read, read + size)));

    close(out);
    close(in);
    // Opened again after closing, the ports work as before.
    out = open(u"Quellbridge Out 1");
    ASSERT_NE(nullptr, out);
    const Bytes note = records({{0x80, 0x3C, 0x00}});
    out->write(note.data(), DWORD(note.size()), 0);
    EXPECT_EQ((Bytes{0x80, 0x3C, 0x00}), receivedMidi(*device, 3));
    close(out);
}

// A failed transfer loses its packets and the pipe goes on; a stall halts
// the endpoint until the pipe is reset, so without the reset nothing would
// pass either way again.
class FailedTransferTest : public AdapterTest, public testing::WithParamInterface<sim::UsbHandshake>
{
};

TEST_P(FailedTransferTest, TrafficFlowsAgainBothWays)
{
    load();
    auto device = std::make_shared<sim::QuellbridgeDevice>();
    attach(device);
    CaptureClient client;
    IDMusKernelPin* out = open(u"Quellbridge Out 1");
    IDMusKernelPin* in = open(u"Quellbridge In 1", &client);
    ASSERT_NE(nullptr, out);
    ASSERT_NE(nullptr, in);

    const Bytes first = records({{0x90, 0x3C, 0x40}});
    out->write(first.data(), DWORD(first.size()), 0);
    // Waits for the first note to arrive, so the failure set up next cannot hit its transfer.
    EXPECT_EQ((Bytes{0x90, 0x3C, 0x40}), receivedMidi(*device, 3));
    device->failTransfers(false, 1, GetParam());
    const Bytes lost = records({{0x90, 0x3D, 0x40}});
    out->write(lost.data(), DWORD(lost.size()), 0);
    // The failure must be used up before the next note is written, or that note could be lost with
    // it.
    ASSERT_TRUE(failuresDone(*device, false));
    const Bytes later = records({{0x90, 0x3E, 0x40}});
    out->write(later.data(), DWORD(later.size()), 0);
    // An exact match also shows that the lost note 0x3D is not sent again later.
    EXPECT_EQ((Bytes{0x90, 0x3E, 0x40}), receivedMidi(*device, 3));

    // Input: the pipe pauses after the failed transfer and reads again.
    device->failTransfers(true, 1, GetParam());
    device->injectMidiInput({0xC0, 0x05});
    // The failed read must not cost input: both bytes are still expected afterwards.
    ASSERT_TRUE(client.wait());
    BYTE read[256];
    const DWORD size = in->read(read, sizeof(read));
    EXPECT_EQ((Bytes{0xC0, 0x05}), midiOf(Bytes(read, read + size)));

    close(out);
    close(in);
}

INSTANTIATE_TEST_SUITE_P(Handshakes, FailedTransferTest,
                         testing::Values(sim::UsbHandshake::Error, sim::UsbHandshake::Stall),
                         [](const testing::TestParamInfo<sim::UsbHandshake>& info)
                         { return info.param == sim::UsbHandshake::Error ? "Error" : "Stall"; });

TEST_F(AdapterTest, OutputStopsAndStartsWhileAWriterKeepsSending)
{
    // Stopping and starting the render stream restarts the OUT pipe from this
    // thread while the bus thread completes its transfers: a restart must not
    // reuse the pipe's request before its completion has read it (the thread
    // sanitizer sees it when it does).
    load();
    auto device = std::make_shared<sim::QuellbridgeDevice>();
    attach(device);
    IDMusKernelPin* out = open(u"Quellbridge Out 1");
    ASSERT_NE(nullptr, out);
    // Atomic because the writer reads it while this thread clears it.
    std::atomic<bool> writing = true;
    std::thread writer(
        [&]
        {
            const Bytes note = records({{0x90, 0x3C, 0x40}});
            while (writing)
                out->write(note.data(), DWORD(note.size()), 0);
        });
    // No ASSERT may stand between the start of the writer and its join: it would return from the
    // test and destroy a running thread, which ends the process.
    for (int round = 0; round < 200; round++)
    {
        out->setRunning(false);
        out->setRunning(true);
    }
    writing = false;
    // Joined before the last note is written, so nothing of the writer can come after it.
    writer.join();
    // Pitch 0x3E sets this note apart from the writer's 0x3C.
    const Bytes last = records({{0x90, 0x3E, 0x40}});
    out->write(last.data(), DWORD(last.size()), 0);
    // Notes of the writer may still be ahead of it.
    Bytes midi;
    const Bytes tail = {0x90, 0x3E, 0x40};
    // Ends when the last three bytes are the final note. The size test comes first, as midi.end()
    // - 3 needs three bytes to step back over.
    for (auto until = std::chrono::steady_clock::now() + 5s;
         !(midi.size() >= 3 && std::equal(tail.begin(), tail.end(), midi.end() - 3)) &&
         std::chrono::steady_clock::now() < until;)
    {
        const Bytes more = device->takeReceivedMidi();
        midi.insert(midi.end(), more.begin(), more.end());
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_GE(midi.size(), 3u);
    EXPECT_EQ(tail, Bytes(midi.end() - 3, midi.end())) << "output still flows";
    close(out);
}

TEST_F(AdapterTest, SurpriseRemovalDuringATransferLeavesNothingBehind)
{
    load();
    auto device = std::make_shared<sim::QuellbridgeDevice>();
    PDEVICE_OBJECT pdo = attach(device);
    ASSERT_NE(nullptr, pdo);
    CaptureClient client;
    IDMusKernelPin* out = open(u"Quellbridge Out 1");
    IDMusKernelPin* in = open(u"Quellbridge In 1", &client);
    ASSERT_NE(nullptr, out);

    // The device leaves while it takes the packets of a long message.
    device->unplugAfterOutPackets(5);
    // 0x11 is below 0x80 and so a plain data byte, which keeps the whole buffer one SysEx message
    // from 0xF0 to 0xF7.
    Bytes sysex(200, 0x11);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    const Bytes buffer = records({sysex});
    out->write(buffer.data(), DWORD(buffer.size()), 0);
    for (auto until = std::chrono::steady_clock::now() + 5s;
         device->isAttached() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(1ms);
    ASSERT_FALSE(device->isAttached());
    // The device is off the bus now, but the driver's removal may still be under way; the filters
    // are counted only after it.
    pnp.waitForIdle();
    // The filter must be gone although both pins are still open. The call also drops the fixture's
    // own reference to it.
    EXPECT_EQ(0u, publishedFilters());

    // The pins of the removed device still close cleanly.
    close(out);
    close(in);
}

TEST_F(AdapterTest, PoolAccountingShowsNoLeakAfterStopAndUnload)
{
    load();
    auto device = std::make_shared<sim::QuellbridgeDevice>();
    PDEVICE_OBJECT pdo = attach(device);
    IDMusKernelPin* out = open(u"Quellbridge Out 1");
    ASSERT_NE(nullptr, out);
    const Bytes buffer = records({{0xF8}});
    out->write(buffer.data(), DWORD(buffer.size()), 0);
    // Lets the byte reach the device before the pin closes, so the pool is checked after real
    // traffic.
    receivedMidi(*device, 1);
    close(out);

    EXPECT_EQ(STATUS_SUCCESS, pnp.stopDevice(pdo));
    EXPECT_EQ(nt::PnpManager::DeviceState::Stopped, pnp.deviceState(pdo));
    // Also releases the fixture's filter reference, so the test holds none when the allocated
    // bytes are read.
    EXPECT_EQ(0u, publishedFilters());
    EXPECT_EQ(0, exAllocatedBytes());

    // Unloading removes the stopped device.
    pnp.unloadDriver(driver);
    // Keeps the destructor from unloading the driver a second time.
    driver = nullptr;
    pool.expectNoLeak();
}

TEST_F(AdapterTest, StartsAgainAfterAStop)
{
    load();
    auto device = std::make_shared<sim::QuellbridgeDevice>();
    PDEVICE_OBJECT pdo = attach(device);
    ASSERT_EQ(STATUS_SUCCESS, pnp.stopDevice(pdo));
    // The same device object is started again without being attached anew, so the stop must have
    // left it in a state it can start from.
    ASSERT_EQ(STATUS_SUCCESS, pnp.startDevice(pdo));
    EXPECT_EQ(nt::PnpManager::DeviceState::Started, pnp.deviceState(pdo));
    IDMusKernelPin* out = open(u"Quellbridge Out 1");
    ASSERT_NE(nullptr, out);
    const Bytes buffer = records({{0xFA}});
    out->write(buffer.data(), DWORD(buffer.size()), 0);
    EXPECT_EQ((Bytes{0xFA}), receivedMidi(*device, 1));
    close(out);
}

TEST_F(AdapterTest, LoadsAsTheModuleTheSystemLoads)
{
    // Bypasses load(), which passes the DriverEntry linked into this program; here the driver
    // comes from the module file at the given path.
    ASSERT_EQ(STATUS_SUCCESS,
              pnp.loadDriver(QF_DRIVER_MODULE_PATH, u"quellbridge", {quellbridgeId}, &driver));
    auto device = std::make_shared<sim::QuellbridgeDevice>();
    PDEVICE_OBJECT pdo = attach(device);
    EXPECT_EQ(nt::PnpManager::DeviceState::Started, pnp.deviceState(pdo));
    IDMusKernelPin* out = open(u"Quellbridge Out 1");
    ASSERT_NE(nullptr, out);
    const Bytes buffer = records({{0x90, 0x3C, 0x40}});
    out->write(buffer.data(), DWORD(buffer.size()), 0);
    EXPECT_EQ((Bytes{0x90, 0x3C, 0x40}), receivedMidi(*device, 3));
    close(out);
}
} // namespace
