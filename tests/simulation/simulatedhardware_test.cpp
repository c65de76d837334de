/*
 * Checks how simulation settings are read from an environment block and what the simulated
 * hardware then does with them. The first tests call the reader alone, on hand-made blocks, so the
 * process's own environment plays no part. The later ones configure a SimulatedHardware, from such
 * a block or from a settings struct, and then look at the outcome: the device it attaches to a
 * bus, the record files it writes, or the MIDI ports the system lists. Configuring has to succeed
 * before attaching yields a device. The tests that touch files share a fixture that gives each one
 * its own temporary folder.
 */
#include "simulation/simulatedhardware.h"

#include "platform/win32.h"

#include "simulation/sysexcodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace
{
using AckFault = sim::QuellbridgeDevice::AckFault;
using VersionReplyFault = sim::QuellbridgeDevice::VersionReplyFault;
using Bytes = std::vector<std::uint8_t>;

// Reads settings from an environment block of the given entries.
bool read(std::vector<const char*> entries, sim::SimulationSettings& settings, std::string& error)
{
    // The block has no length, so a null pointer has to end it, as in environ. The vector is taken
    // by value, so the append stays local.
    entries.push_back(nullptr);
    return sim::readSimulationSettings(entries.data(), settings, error);
}

// One entry per setting, each read back from its own field. HOME stands among them to show that a
// variable with a foreign name is passed over, not refused.
TEST(SimulationSettings, ReadsEverySetting)
{
    sim::SimulationSettings settings;
    std::string error;
    ASSERT_TRUE(read({"HOME=/root", "QF_SIMULATE_QUELLBRIDGE=1", "QF_SIMULATED_TURNAROUND_MS=5",
                      "QF_SIMULATED_ACK_DELAY_MS=20", "QF_SIMULATED_RESET_SILENCE_MS=0",
                      "QF_SIMULATED_ACK_FAULT=late:7:9000", "QF_SIMULATED_VERSION_REPLY=short",
                      "QF_SIMULATED_UNPLUG_AFTER=40", "QF_SIMULATED_HARDWARE_VERSION=2",
                      "QF_SIMULATED_CORE_VERSION=1.0 15/3/7", "QF_SIMULATED_SOFTWARE_VERSION=12.34 9/12/15",
                      "QF_SIMULATED_SOFTWARE_VERSION_AFTER_RESET=1.2 31/1/0", "QF_SIMULATED_LOG=/tmp/log",
                      "QF_SIMULATED_IMAGES=/tmp/images", "QF_SIMULATED_SILENT=0", "QF_SIMULATED_ACK_START=1",
                      "QF_SIMULATED_DECOY_PORTS=1"},
                     settings, error))
        << error;
    EXPECT_TRUE(settings.quellbridge);
    EXPECT_EQ(settings.turnaround, std::chrono::milliseconds(5));
    EXPECT_EQ(settings.ackLatency, std::chrono::milliseconds(20));
    EXPECT_EQ(settings.resetSilence, std::chrono::milliseconds(0));
    // late:7:9000 splits at the colons into the kind of fault, the number 7 and a delay of 9000
    // ms.
    EXPECT_EQ(settings.ackFault, AckFault::Late);
    EXPECT_EQ(settings.ackFaultNumber, 7);
    EXPECT_EQ(settings.ackLateBy, std::chrono::milliseconds(9000));
    EXPECT_EQ(settings.versionReplyFault, VersionReplyFault::Short);
    EXPECT_EQ(settings.unplugAfterMessages, 40);
    EXPECT_EQ(settings.hardwareVersion, 2);
    // An assertion that ends the test, because the lines below dereference all three.
    ASSERT_TRUE(settings.coreVersion && settings.softwareVersion && settings.softwareVersionAfterReset);
    // The date is written day/month/year. In 15/3/7 the year 7 goes into the high four bits and
    // the month 3 into the low four, giving 0x73; the day 15 is kept as BCD, 0x15.
    EXPECT_EQ(settings.coreVersion->yearMonth, 0x73);
    EXPECT_EQ(settings.coreVersion->dayBcd, 0x15);
    EXPECT_EQ(settings.softwareVersion->major, 12);
    EXPECT_EQ(settings.softwareVersion->minor, 34);
    // The largest year and month: 15 is F and 12 is C, so 9/12/15 gives 0xFC. Year 16 would not
    // fit in four bits, and the refusal test below has it as a case.
    EXPECT_EQ(settings.softwareVersion->yearMonth, 0xFC);
    EXPECT_EQ(settings.softwareVersion->dayBcd, 0x09);
    EXPECT_EQ(settings.softwareVersionAfterReset->dayBcd, 0x31);
    EXPECT_EQ(settings.logFile, "/tmp/log");
    EXPECT_EQ(settings.imageFolder, "/tmp/images");
    EXPECT_FALSE(settings.silent);
    EXPECT_TRUE(settings.ackStart);
    EXPECT_TRUE(settings.decoyPorts);
}

// A switch set to 0 and a switch that is absent count the same: reading succeeds and no device is
// asked for.
TEST(SimulationSettings, WithoutTheSwitchNothingIsAttached)
{
    for (const char* value : {"QF_SIMULATE_QUELLBRIDGE=0", "PATH=/bin"})
    {
        sim::SimulationSettings settings;
        // Starts as true so that the check below fails if the reader merely leaves the field
        // alone.
        settings.quellbridge = true;
        std::string error;
        EXPECT_TRUE(read({value}, settings, error)) << value << ": " << error;
        EXPECT_FALSE(settings.quellbridge) << value;
    }
}

// Each of these stops the program; the error names the variable.
TEST(SimulationSettings, RefusesWhatDoesNotRead)
{
    const struct
    {
        const char* entry;
        // Text that the error has to contain. For a misspelt setting it is the name as the user
        // wrote it.
        const char* named;
    } cases[] = {
        {"QF_SIMULATE_QUELLBRIDGE=yes", "QF_SIMULATE_QUELLBRIDGE"},
        {"QF_SIMULATE_QUELLBRIDGE=", "QF_SIMULATE_QUELLBRIDGE"}, // set, but to nothing
        {"QF_SIMULATED_ACK_DELAY=5", "QF_SIMULATED_ACK_DELAY"},  // not a setting
        {"QF_SIMULATED_ACK_DELAY_MS=", "QF_SIMULATED_ACK_DELAY_MS"},
        {"QF_SIMULATED_ACK_DELAY_MS=-1", "QF_SIMULATED_ACK_DELAY_MS"},
        {"QF_SIMULATED_ACK_DELAY_MS=+5", "QF_SIMULATED_ACK_DELAY_MS"},
        {"QF_SIMULATED_ACK_DELAY_MS= 5", "QF_SIMULATED_ACK_DELAY_MS"},
        {"QF_SIMULATED_ACK_DELAY_MS=600001", "QF_SIMULATED_ACK_DELAY_MS"},
        {"QF_SIMULATED_TURNAROUND_MS=99999999999999999999", "QF_SIMULATED_TURNAROUND_MS"},
        {"QF_SIMULATED_ACK_FAULT=drop", "QF_SIMULATED_ACK_FAULT"},
        {"QF_SIMULATED_ACK_FAULT=drop:0", "QF_SIMULATED_ACK_FAULT"},
        {"QF_SIMULATED_ACK_FAULT=drop:3:100", "QF_SIMULATED_ACK_FAULT"},
        {"QF_SIMULATED_ACK_FAULT=late:3", "QF_SIMULATED_ACK_FAULT"},
        {"QF_SIMULATED_ACK_FAULT=lose:3", "QF_SIMULATED_ACK_FAULT"},
        {"QF_SIMULATED_VERSION_REPLY=Short", "QF_SIMULATED_VERSION_REPLY"},
        {"QF_SIMULATED_SILENT=true", "QF_SIMULATED_SILENT"},
        {"QF_SIMULATED_UNPLUG_AFTER=0", "QF_SIMULATED_UNPLUG_AFTER"},
        {"QF_SIMULATED_HARDWARE_VERSION=128", "QF_SIMULATED_HARDWARE_VERSION"},
        {"QF_SIMULATED_ACK_START=yes", "QF_SIMULATED_ACK_START"},
        {"QF_SIMULATED_DECOY_PORTS=", "QF_SIMULATED_DECOY_PORTS"},
        {"QF_SIMULATED_SOFTWARE_VERSION=1.2", "QF_SIMULATED_SOFTWARE_VERSION"},
        {"QF_SIMULATED_SOFTWARE_VERSION=1.2 32/1/7", "QF_SIMULATED_SOFTWARE_VERSION"},
        {"QF_SIMULATED_SOFTWARE_VERSION=1.2 1/13/7", "QF_SIMULATED_SOFTWARE_VERSION"},
        {"QF_SIMULATED_SOFTWARE_VERSION=1.2 1/1/16", "QF_SIMULATED_SOFTWARE_VERSION"},
        {"QF_SIMULATED_CORE_VERSION=1.2  1/1/1", "QF_SIMULATED_CORE_VERSION"},
        {"QF_SIMULATED_LOG=relative/log", "QF_SIMULATED_LOG"},
        {"QF_SIMULATED_IMAGES=", "QF_SIMULATED_IMAGES"},
    };
    // The cases sit at the edges of what is accepted: one past a limit (600001 ms, hardware
    // version 128, day 32), a number too large for 64 bits, signs and stray spaces, a wrong letter
    // case, and a fault with a part too many or too few, since drop takes a number only while late
    // needs a delay as well.
    for (const auto& c : cases)
    {
        sim::SimulationSettings settings;
        std::string error;
        EXPECT_FALSE(read({"QF_SIMULATE_QUELLBRIDGE=1", c.entry}, settings, error)) << c.entry;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.entry << ": " << error;
        // The valid switch comes first in the block, so a reader that stored values as it went
        // would leave true here. A refusal has to leave the device off.
        EXPECT_FALSE(settings.quellbridge) << c.entry << ": half taken";
    }
}

// A setting given without the switch is refused, not ignored, and the error shows the exact entry
// that has to be added.
TEST(SimulationSettings, SettingsWithoutTheDeviceAreAnError)
{
    sim::SimulationSettings settings;
    std::string error;
    EXPECT_FALSE(read({"QF_SIMULATED_SILENT=1"}, settings, error));
    EXPECT_NE(error.find("QF_SIMULATE_QUELLBRIDGE=1"), std::string::npos) << error;
}

// A fresh folder for the record files, removed afterwards.
struct RecordFolder : ::testing::Test
{
    std::filesystem::path folder;
    RecordFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qf-record-XXXXXX").string();
        // mkdtemp overwrites the six X in place, which is why it gets the string's own buffer and
        // why pattern holds the final name afterwards. If it fails, folder is left empty.
        folder = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~RecordFolder() override
    {
        // With an error code remove_all reports a failed removal there and does not throw, which
        // in a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // failed comparison in the caller.
    std::string content(const std::string& name) const
    {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(RecordFolder, TheSettingsReachTheAttachedDeviceAndItsRecord)
{
    const std::string log = "QF_SIMULATED_LOG=" + (folder / "device.log").string();
    const std::string images = "QF_SIMULATED_IMAGES=" + folder.string();
    // The block only points into log and images, so both strings have to outlive its use.
    std::vector<const char*> environment = {"QF_SIMULATE_QUELLBRIDGE=1", "QF_SIMULATED_SILENT=1",
                                            "QF_SIMULATED_SOFTWARE_VERSION=4.5 6/7/8", log.c_str(),
                                            images.c_str(), nullptr};
    sim::SimulatedHardware hardware;
    std::string error;
    ASSERT_TRUE(hardware.configureFromEnvironment(environment.data(), error)) << error;
    nt::PnpManager pnp;
    sim::UsbBus bus(pnp);
    std::shared_ptr<sim::QuellbridgeDevice> device = hardware.attach(bus);
    ASSERT_NE(device, nullptr);
    pnp.waitForIdle();
    EXPECT_EQ(device->versions().software.major, 4);

    // Silent: the query gets no answer; the upload's images still arrive.
    const Bytes hardwareImage = {1, 2, 3};
    // The 3 before the packed bytes matches the size of the image before packing. Packing makes
    // four bytes of the three, 01 02 03 00, as the record below shows.
    Bytes data = {0xF0, 0x7E, 0x7F, 0x02, 3};
    const Bytes packed = sim::pack7in8(hardwareImage.data(), hardwareImage.size());
    data.insert(data.end(), packed.begin(), packed.end());
    data.push_back(0xF7);
    for (const Bytes& message : {Bytes{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}, Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x00, 0xF7},
                                 data, Bytes{0xF0, 0x7E, 0x7F, 0x02, 0x00, 0xF7},
                                 Bytes{0xF0, 0x7E, 0x7F, 0x03, 0x00, 0xF7}})
    {
        Bytes transfer;
        for (const auto& packet : sim::packMidiMessages(message))
            transfer.insert(transfer.end(), packet.begin(), packet.end());
        // The USB handshake is separate from the device's MIDI answers: a silent device still
        // takes each transfer, while its count of acknowledgements stays at 0.
        EXPECT_EQ(device->receiveOut(sim::QuellbridgeDevice::kOutEndpoint, transfer.data(), transfer.size()),
                  sim::UsbHandshake::Ack);
    }
    EXPECT_EQ(device->acknowledgementsSent(), 0);
    EXPECT_EQ(content("hardware.bin"), std::string("\x01\x02\x03"));
    EXPECT_FALSE(std::filesystem::exists(folder / "software.bin"));

    // The device is still attached here, so the record has to be in the file by now and not only
    // once the device is gone.
    std::istringstream lines(content("device.log"));
    std::string line;
    std::vector<std::string> messages;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind("# simulated Quellbridge plugged in at ", 0), 0u) << line;
    while (std::getline(lines, line))
    {
        // "    0.012 F0 7E ...": the time, then the bytes.
        ASSERT_GT(line.size(), 10u);
        // The time fills the first nine characters with its point at index 5, then comes a space,
        // so the bytes begin at index 10.
        EXPECT_EQ(line[5], '.') << line;
        messages.push_back(line.substr(10));
    }
    // One line per whole message, not per USB packet, and the image bytes appear in their packed
    // form.
    EXPECT_EQ(messages, (std::vector<std::string>{"F0 7E 7F 11 00 F7", "F0 7E 7F 09 00 F7",
                                                  "F0 7E 7F 02 03 01 02 03 00 F7", "F0 7E 7F 02 00 F7",
                                                  "F0 7E 7F 03 00 F7"}));
    bus.detach(*device);
    pnp.waitForIdle();
}

// Each names its variable, and the path and why it cannot be used.
TEST_F(RecordFolder, RecordFilesThatCannotBeMadeStopTheSettings)
{
    // The temporary stream closes at the end of the statement, leaving an ordinary file where a
    // case below asks for a folder.
    std::ofstream(folder / "plain") << "a file";
    const struct
    {
        // Each case fills just one of the two paths; the choice of path further down relies on
        // that.
        std::string logFile;
        std::string imageFolder;
        const char* said;
    } cases[] = {
        {(folder / "missing" / "device.log").string(), "", "QF_SIMULATED_LOG: "},
        {"", (folder / "not-there").string(), "QF_SIMULATED_IMAGES: "},
        {"", (folder / "plain").string(), "QF_SIMULATED_IMAGES: "},
    };
    for (const auto& c : cases)
    {
        sim::SimulationSettings settings;
        settings.quellbridge = true;
        settings.logFile = c.logFile;
        settings.imageFolder = c.imageFolder;
        sim::SimulatedHardware hardware;
        std::string error;
        EXPECT_FALSE(hardware.configure(settings, error));
        const std::string path = c.logFile.empty() ? c.imageFolder : c.logFile;
        // Only the start is compared, variable, path and a colon, because the reason that follows
        // is the system's to word.
        EXPECT_EQ(error.rfind(std::string(c.said) + path + ": ", 0), 0u) << error;

        // Nothing of the refused settings was taken.
        nt::PnpManager pnp;
        sim::UsbBus bus(pnp);
        EXPECT_EQ(hardware.attach(bus), nullptr);
    }
}

// Asks the system afresh on each call, so two calls can be compared over time. A device whose
// capabilities cannot be read is left out, and the list may then be shorter than the count.
std::vector<std::u16string> midiDeviceNames(bool input)
{
    std::vector<std::u16string> names;
    const UINT count = input ? midiInGetNumDevs() : midiOutGetNumDevs();
    for (UINT id = 0; id < count; ++id)
    {
        if (input)
        {
            MIDIINCAPSW caps{};
            if (midiInGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR)
                names.emplace_back(caps.szPname);
        }
        else
        {
            MIDIOUTCAPSW caps{};
            if (midiOutGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR)
                names.emplace_back(caps.szPname);
        }
    }
    return names;
}

bool lists(const std::vector<std::u16string>& names, const std::u16string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The decoy pair is among the system's MIDI devices while the hardware that
// asked for it lives.
TEST(DecoyPorts, ThePairIsThereWhileAskedFor)
{
    std::vector<const char*> environment = {"QF_SIMULATE_QUELLBRIDGE=1", "QF_SIMULATED_DECOY_PORTS=1",
                                            nullptr};
    const std::u16string name = sim::DecoyPorts::kName;
    {
        // The inner scope sets the lifetime under test. Nothing is attached to a bus: configuring
        // alone brings the ports up, and the destructor takes them away.
        sim::SimulatedHardware hardware;
        std::string error;
        ASSERT_TRUE(hardware.configureFromEnvironment(environment.data(), error)) << error;
        // Presence is asserted first, as the absence checked after the scope would otherwise prove
        // nothing.
        ASSERT_TRUE(lists(midiDeviceNames(true), name));
        ASSERT_TRUE(lists(midiDeviceNames(false), name));
    }
    EXPECT_FALSE(lists(midiDeviceNames(true), name)) << "gone with the hardware";
    EXPECT_FALSE(lists(midiDeviceNames(false), name));
}
} // namespace
