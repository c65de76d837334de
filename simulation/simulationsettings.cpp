/*
 * Reads NAME=value entries from an environment block into a settings object, and later carries
 * those settings over to a device. Each name's suffix is looked up in a table that pairs it with a
 * parser and with the wording for its error message. The parsers share a few strict helpers, which
 * write their result only when the whole text is good. A run over the environment fills a local
 * object first, so the caller's settings change only if every entry is accepted.
 */
#include "simulation/simulationsettings.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace sim
{
namespace
{
using AckFault = QuellbridgeDevice::AckFault;
using VersionReplyFault = QuellbridgeDevice::VersionReplyFault;
using Version = QuellbridgeDevice::Version;

// Long enough for any fault a person tries, short enough that a typo does not
// leave the program waiting for hours.
constexpr long long kMaxMilliseconds = 600000;
// Both limits fit the nine digits readNumber takes, and this one also fits the int that counts are
// narrowed to.
constexpr long long kMaxCount = 1000000;
// A path longer than the host takes is a typo or an attack, not a setting.
constexpr std::size_t kMaxPathLength = 4095;

// Plain decimal digits, nothing else, within [low, high].
bool readNumber(std::string_view text, long long low, long long high, long long& out)
{
    // Nine digits keep the value below 1,000,000,000, so the sum cannot overflow. Leading zeros
    // count towards the nine.
    if (text.empty() || text.size() > 9)
        return false;
    long long value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}

// Keeps empty parts, so the callers' checks on the number of parts notice doubled separators:
// "1..2" split at '.' gives "1", "" and "2". Even an empty text gives one (empty) part, so element
// 0 exists in every result. The parts are views into the text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;)
    {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// "MAJOR.MINOR DAY/MONTH/YEAR", the device's date packed as its version
// reply carries it: year (0-15) and month in one byte, the day in BCD.
bool readVersion(std::string_view text, Version& out)
{
    const std::vector<std::string_view> halves = split(text, ' ');
    if (halves.size() != 2)
        return false;
    const std::vector<std::string_view> number = split(halves[0], '.');
    const std::vector<std::string_view> date = split(halves[1], '/');
    long long major = 0, minor = 0, day = 0, month = 0, year = 0;
    // The sizes are tested first, as the later operands index into both vectors.
    if (number.size() != 2 || date.size() != 3 || !readNumber(number[0], 0, 255, major) ||
        !readNumber(number[1], 0, 255, minor) || !readNumber(date[0], 1, 31, day) ||
        !readNumber(date[1], 1, 12, month) || !readNumber(date[2], 0, 15, year))
        return false;
    out.major = static_cast<std::uint8_t>(major);
    out.minor = static_cast<std::uint8_t>(minor);
    // The ranges checked above make these casts lossless. For "1.2 22/4/7" the year and month give
    // 7 << 4 | 4 = 0x74, and the day gives 2 << 4 | 2 = 0x22.
    out.yearMonth = static_cast<std::uint8_t>(year << 4 | month);
    out.dayBcd = static_cast<std::uint8_t>((day / 10) << 4 | day % 10);
    return true;
}

bool readMilliseconds(std::string_view text, std::optional<std::chrono::milliseconds>& out)
{
    long long value = 0;
    if (!readNumber(text, 0, kMaxMilliseconds, value))
        return false;
    // An accepted 0 still fills the optional, which applyTo tells apart from a setting that was
    // not given.
    out = std::chrono::milliseconds(value);
    return true;
}

bool readSwitch(std::string_view text, bool& out)
{
    if (text != "0" && text != "1")
        return false;
    out = text == "1";
    return true;
}

bool readAckFault(std::string_view text, SimulationSettings& settings)
{
    static const std::pair<const char*, AckFault> kinds[] = {
        {"drop", AckFault::Drop},           {"late", AckFault::Late},     {"never", AckFault::Never},
        {"duplicate", AckFault::Duplicate}, {"forged", AckFault::Forged},
    };
    // Taken apart as kind, number and, for "late" alone, a delay: "late:2:6000" delays the second
    // acknowledgement by 6 seconds, while "drop:1:5" and "late:2" are refused for their number of
    // parts.
    const std::vector<std::string_view> parts = split(text, ':');
    const auto* kind = std::find_if(std::begin(kinds), std::end(kinds),
                                    [&](const auto& entry) { return parts[0] == entry.first; });
    if (kind == std::end(kinds))
        return false;
    const bool late = kind->second == AckFault::Late;
    long long number = 0;
    long long lateBy = 0;
    if (parts.size() != (late ? 3u : 2u) || !readNumber(parts[1], 1, kMaxCount, number) ||
        (late && !readNumber(parts[2], 0, kMaxMilliseconds, lateBy)))
        return false;
    // Stored only once every part has passed. Kinds other than "late" leave ackLateBy as it was.
    settings.ackFault = kind->second;
    settings.ackFaultNumber = static_cast<int>(number);
    if (late)
        settings.ackLateBy = std::chrono::milliseconds(lateBy);
    return true;
}

bool readVersionReply(std::string_view text, VersionReplyFault& out)
{
    // The word "none" means that no reply comes (Missing); the enumerator None, no fault, is
    // spelled "normal".
    static const std::pair<const char*, VersionReplyFault> kinds[] = {
        {"normal", VersionReplyFault::None},
        {"none", VersionReplyFault::Missing},
        {"short", VersionReplyFault::Short},
        {"malformed", VersionReplyFault::Malformed},
    };
    for (const auto& [name, fault] : kinds)
        if (text == name)
        {
            out = fault;
            return true;
        }
    return false;
}

bool readPath(std::string_view text, std::string& out)
{
    // Relative paths would depend on where the program was started from.
    if (text.empty() || text.front() != '/' || text.size() > kMaxPathLength)
        return false;
    out = std::string(text);
    return true;
}

// One row of the table. read returns false for a value it refuses, and expected then completes the
// error text after "expected", so the two must be changed together.
struct Setting
{
    const char* suffix; // after the prefix
    const char* expected;
    bool (*read)(std::string_view value, SimulationSettings& settings);
};

// Suffixes are compared whole, so SOFTWARE_VERSION and SOFTWARE_VERSION_AFTER_RESET do not collide
// and the order of rows does not matter. The lambdas capture nothing, which lets them convert to
// the plain function pointer in Setting.
const Setting kSettings[] = {
    {"TURNAROUND_MS", "milliseconds, 0 to 600000",
     [](std::string_view v, SimulationSettings& s) { return readMilliseconds(v, s.turnaround); }},
    {"ACK_DELAY_MS", "milliseconds, 0 to 600000",
     [](std::string_view v, SimulationSettings& s) { return readMilliseconds(v, s.ackLatency); }},
    {"RESET_SILENCE_MS", "milliseconds, 0 to 600000",
     [](std::string_view v, SimulationSettings& s) { return readMilliseconds(v, s.resetSilence); }},
    {"ACK_FAULT",
     "drop:N, late:N:MS, never:N, duplicate:N or forged:N (N the acknowledgement's number from 1, MS "
     "milliseconds up to 600000)",
     readAckFault},
    {"VERSION_REPLY", "normal, none, short or malformed",
     [](std::string_view v, SimulationSettings& s) { return readVersionReply(v, s.versionReplyFault); }},
    {"SILENT", "0 or 1", [](std::string_view v, SimulationSettings& s) { return readSwitch(v, s.silent); }},
    {"UNPLUG_AFTER", "a number of messages, 1 to 1000000",
     [](std::string_view v, SimulationSettings& s)
     {
         // The range starts at 1 because applyTo acts only on counts above 0.
         long long count = 0;
         if (!readNumber(v, 1, kMaxCount, count))
             return false;
         s.unplugAfterMessages = static_cast<int>(count);
         return true;
     }},
    {"HARDWARE_VERSION", "a number, 0 to 127",
     [](std::string_view v, SimulationSettings& s)
     {
         long long value = 0;
         if (!readNumber(v, 0, 127, value))
             return false;
         s.hardwareVersion = static_cast<std::uint8_t>(value);
         return true;
     }},
    {"CORE_VERSION", "MAJOR.MINOR DAY/MONTH/YEAR, as 1.0 15/3/7 (year 0 to 15)",
     [](std::string_view v, SimulationSettings& s)
     {
         // Parsed into a local first, so the setting is assigned only from a version that passed
         // in full.
         Version version;
         if (!readVersion(v, version))
             return false;
         s.coreVersion = version;
         return true;
     }},
    {"SOFTWARE_VERSION", "MAJOR.MINOR DAY/MONTH/YEAR, as 1.2 22/4/7 (year 0 to 15)",
     [](std::string_view v, SimulationSettings& s)
     {
         Version version;
         if (!readVersion(v, version))
             return false;
         s.softwareVersion = version;
         return true;
     }},
    {"SOFTWARE_VERSION_AFTER_RESET", "MAJOR.MINOR DAY/MONTH/YEAR, as 1.2 22/4/7 (year 0 to 15)",
     [](std::string_view v, SimulationSettings& s)
     {
         Version version;
         if (!readVersion(v, version))
             return false;
         s.softwareVersionAfterReset = version;
         return true;
     }},
    {"ACK_START", "0 or 1",
     [](std::string_view v, SimulationSettings& s) { return readSwitch(v, s.ackStart); }},
    {"DECOY_PORTS", "0 or 1",
     [](std::string_view v, SimulationSettings& s) { return readSwitch(v, s.decoyPorts); }},
    {kLogSetting, "an absolute file path",
     [](std::string_view v, SimulationSettings& s) { return readPath(v, s.logFile); }},
    {kImagesSetting, "an absolute folder path",
     [](std::string_view v, SimulationSettings& s) { return readPath(v, s.imageFolder); }},
};
} // namespace

void SimulationSettings::applyTo(QuellbridgeDevice& device) const
{
    // setVersions replaces all three entries at once, so start from what the device reports now:
    // with only a core version set, hardware and software keep their values.
    QuellbridgeDevice::Versions versions = device.versions();
    if (hardwareVersion)
        versions.hardware = *hardwareVersion;
    if (coreVersion)
        versions.core = *coreVersion;
    if (softwareVersion)
        versions.software = *softwareVersion;
    device.setVersions(versions);
    // Passed on even when empty, which means the version carried by the applied image.
    device.setSoftwareVersionAfterReset(softwareVersionAfterReset);
    // The three times below are set only when given; otherwise the device keeps its own defaults.
    if (turnaround)
        device.setTurnaround(*turnaround);
    if (ackLatency)
        device.setAckLatency(*ackLatency);
    if (resetSilence)
        device.setResetSilence(*resetSilence);
    // Silence wins over the fault settings: a version reply or acknowledgement fault given along
    // with it is not applied.
    if (silent)
    {
        // Neither the version query nor any data message gets an answer.
        device.setVersionReplyFault(VersionReplyFault::Missing);
        // Counted from the next acknowledgement, so none is sent from the first one on.
        device.setAckFault(AckFault::Never, 1);
    }
    else
    {
        device.setVersionReplyFault(versionReplyFault);
        if (ackFault != AckFault::None)
            device.setAckFault(ackFault, ackFaultNumber, ackLateBy);
    }
    if (unplugAfterMessages > 0)
        device.unplugAfterMessages(unplugAfterMessages);
    device.setAcknowledgeStart(ackStart);
}

bool readSimulationSettings(const char* const* environment, SimulationSettings& settings, std::string& error)
{
    // Filled in place of the caller's object, which an error return below leaves untouched.
    SimulationSettings read;
    std::string firstSetting;
    const std::string_view prefix = kSimulatedSettingPrefix;
    const std::string_view switchName = kSimulateQuellbridgeVariable;
    // The block ends at a null pointer; a null block counts as empty.
    for (const char* const* entry = environment; entry && *entry; ++entry)
    {
        const std::string_view text = *entry;
        // Only the first '=' separates, so a value, such as a path, may itself contain one.
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = text.substr(0, equals);
        const std::string_view value = text.substr(equals + 1);
        // Tested ahead of the prefix, so the switch is not looked up in the table even if its name
        // begins with the prefix.
        if (name == switchName)
        {
            // Unset and 0 mean no device; anything else but 1 is a typo, an
            // empty value too (a person who sets the variable wants to be told).
            if (!readSwitch(value, read.quellbridge))
            {
                error = std::string(name) + ": expected 0 or 1, not \"" + std::string(value) + "\"";
                return false;
            }
            continue;
        }
        // Other programs' variables are passed over. A name shorter than the prefix is no problem,
        // as substr stops at its end.
        if (name.substr(0, prefix.size()) != prefix)
            continue;
        const std::string_view suffix = name.substr(prefix.size());
        const Setting* setting = std::find_if(std::begin(kSettings), std::end(kSettings),
                                              [&](const Setting& s) { return suffix == s.suffix; });
        // An unknown name under the prefix is an error, so a misspelt setting does not silently go
        // without effect.
        if (setting == std::end(kSettings))
        {
            error = std::string(name) + ": not a setting of the simulated Quellbridge";
            return false;
        }
        if (!setting->read(value, read))
        {
            // At most 200 characters of the value are quoted, which bounds the message for a very
            // long one.
            error = std::string(name) + ": expected " + setting->expected + ", not \"" +
                    std::string(value.substr(0, 200)) + "\"";
            return false;
        }
        // One name is enough for the check after the loop, so only the first is kept.
        if (firstSetting.empty())
            firstSetting = std::string(name);
    }
    // Checked after the loop because the entries come in no set order: the switch may stand behind
    // the settings that depend on it. Settings combined with a switch of 0 end here too.
    if (!firstSetting.empty() && !read.quellbridge)
    {
        error = firstSetting + " is set, but there is no simulated Quellbridge to apply it to (" +
                std::string(switchName) + "=1 attaches one)";
        return false;
    }
    settings = std::move(read);
    return true;
}
} // namespace sim
