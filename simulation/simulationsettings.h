#pragma once

// What a run of the program asks of its simulated hardware, read from the
// environment. QF_SIMULATE_QUELLBRIDGE=1 attaches one simulated Quellbridge;
// the variables below (all named QF_SIMULATED_...) set how it behaves:
//
//   QF_SIMULATED_TURNAROUND_MS     time from a message to any answer (0)
//   QF_SIMULATED_ACK_DELAY_MS      extra time of every acknowledgement (0)
//   QF_SIMULATED_RESET_SILENCE_MS  how long a reset leaves it deaf (1000)
//   QF_SIMULATED_ACK_FAULT         what befalls the n-th acknowledgement:
//                                  drop:N, late:N:MS, never:N, duplicate:N,
//                                  forged:N
//   QF_SIMULATED_VERSION_REPLY     normal, none, short or malformed
//   QF_SIMULATED_SILENT            1: it answers nothing at all (over the
//                                  two faults above)
//   QF_SIMULATED_UNPLUG_AFTER      leaves the bus after N messages
//   QF_SIMULATED_HARDWARE_VERSION  hardware version it reports, 0-127
//   QF_SIMULATED_CORE_VERSION      "MAJOR.MINOR DAY/MONTH/YEAR", as the
//   QF_SIMULATED_SOFTWARE_VERSION    window shows versions (year 0-15)
//   QF_SIMULATED_SOFTWARE_VERSION_AFTER_RESET
//                                  reported after every reset instead of the
//                                  version the new image carries
//   QF_SIMULATED_ACK_START         1: the upload's start message is
//                                  acknowledged too, an answer the program
//                                  awaits none for
//   QF_SIMULATED_DECOY_PORTS       1: a second port pair, "USB MIDI
//                                  Interface", that answers nothing
//   QF_SIMULATED_LOG               file that gets a line per message taken
//   QF_SIMULATED_IMAGES            folder that gets the images a reset applies
//
// Values are outside input: numbers are plain decimal digits within their
// bounds, words are exact. A variable of that family that is not known, a
// value that does not read, or settings without the device are errors that
// name the variable; then nothing of the settings is taken.

#include "simulation/quellbridgedevice.h"

#include <chrono>
#include <optional>
#include <string>

namespace sim
{
constexpr const char* kSimulateQuellbridgeVariable = "QF_SIMULATE_QUELLBRIDGE";
// The prefix every setting of the simulated Quellbridge starts with.
constexpr const char* kSimulatedSettingPrefix = "QF_SIMULATED_";
// The names of the record's settings after the prefix.
constexpr const char* kLogSetting = "LOG";
constexpr const char* kImagesSetting = "IMAGES";

struct SimulationSettings
{
    // Whether a simulated Quellbridge is attached at all.
    bool quellbridge = false;

    std::optional<std::chrono::milliseconds> turnaround;
    std::optional<std::chrono::milliseconds> ackLatency;
    std::optional<std::chrono::milliseconds> resetSilence;
    QuellbridgeDevice::AckFault ackFault = QuellbridgeDevice::AckFault::None;
    int ackFaultNumber = 1;
    std::chrono::milliseconds ackLateBy{6000};
    QuellbridgeDevice::VersionReplyFault versionReplyFault = QuellbridgeDevice::VersionReplyFault::None;
    bool silent = false;
    int unplugAfterMessages = 0; // 0: stays
    bool ackStart = false;
    bool decoyPorts = false;
    std::optional<std::uint8_t> hardwareVersion;
    std::optional<QuellbridgeDevice::Version> coreVersion;
    std::optional<QuellbridgeDevice::Version> softwareVersion;
    std::optional<QuellbridgeDevice::Version> softwareVersionAfterReset;
    std::string logFile;     // empty: no log
    std::string imageFolder; // empty: images are not written out

    // Sets the device's knobs as asked (the files are the recorder's).
    void applyTo(QuellbridgeDevice& device) const;
};

// Reads the settings from an environment block (NAME=value entries, null at
// the end, as `environ`). On an error `settings` is left as it was and
// `error` says which variable is wrong and why.
[[nodiscard]] bool readSimulationSettings(const char* const* environment, SimulationSettings& settings,
                                          std::string& error);
} // namespace sim
