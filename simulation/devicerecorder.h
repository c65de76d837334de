#pragma once

// DeviceRecorder keeps a record of a simulated Quellbridge for the person or
// test that runs the program against it: a log file with a line for every
// system-exclusive message the device took, and the images a reset applied,
// written into a folder.
//
// The log starts with a line "# simulated Quellbridge plugged in at <UTC
// time>"; then each message is a line of its time since then in seconds
// (three decimals) and its bytes in hex: "   12.345 F0 7E 7F 11 00 F7".
// Each line is flushed as written, so the file can be followed live.
// A reset that applies images writes "software.bin" and/or "hardware.bin"
// into the folder, each through a file of its own renamed into place, so a
// reader never sees half an image; the next reset replaces them.
//
// Threads: made on any thread; the device calls it on its bus thread.

#include "simulation/quellbridgedevice.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace sim
{
class DeviceRecorder : public QuellbridgeDevice::Observer
{
public:
    // Which of the record's places an opening failed on.
    enum class Place
    {
        Log,
        ImageFolder,
    };

    // Opens (empties) the log file and checks that the image folder is one;
    // either may be empty for none. Null when one fails, with `error` saying
    // why (the path and the reason) and `failed` which one.
    [[nodiscard]] static std::shared_ptr<DeviceRecorder>
    open(const std::string& logFile, const std::string& imageFolder, std::string& error, Place& failed);
    ~DeviceRecorder() override;
    DeviceRecorder(const DeviceRecorder&) = delete;
    DeviceRecorder& operator=(const DeviceRecorder&) = delete;

    void messageTaken(const std::vector<std::uint8_t>& message, QuellbridgeDevice::TimePoint time) override;
    void imagesApplied(const std::vector<std::uint8_t>& software,
                       const std::vector<std::uint8_t>& hardware) override;

private:
    DeviceRecorder() = default;
    void writeImage(const char* name, const std::vector<std::uint8_t>& image);

    std::mutex lock;
    std::FILE* log = nullptr;
    QuellbridgeDevice::TimePoint start;
    std::string folder;
};
} // namespace sim
