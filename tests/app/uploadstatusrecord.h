#pragma once

// The upload status the setup window shows ("firmwareUploadStatus"), read
// at every message of an image the simulated Quellbridge takes, so that
// every change the upload makes to it is seen however slow the machine is
// (a look from the main thread now and then sees only some: the loader
// changes the status on its own thread, and the window hears of the last
// change at idle).
//
// A reading is the status after the message before: the loader sends a data
// message only once the one before was answered, and shows the bytes sent
// before it sends the next; the device hears of a message on the bus
// thread, which also carries the device's answer to the host, so the loader
// waits for that answer, with the status unchanged, while the record reads.
//
// Threads: the device calls messageTaken on its bus thread; watch and
// readings are for the main thread. The lock guards the value and the
// readings. The value is the loader's, which waits for its upload thread
// before it goes, so no data message comes once the value has gone.

#include "simulation/quellbridgedevice.h"

#include <mutex>
#include <string>
#include <vector>

class UValue;

class UploadStatusRecord : public sim::QuellbridgeDevice::Observer
{
public:
    // The hexadecimal status texts (the bytes of the image sent so far) read
    // at the messages of each image, one per message, in order.
    struct Readings
    {
        std::vector<std::string> software;
        std::vector<std::string> hardware;
    };

    // Reads the value at each message of an image from now on.
    void watch(UValue* status);
    [[nodiscard]] Readings readings() const;

    void messageTaken(const std::vector<std::uint8_t>& message,
                      sim::QuellbridgeDevice::TimePoint time) override;
    void imagesApplied(const std::vector<std::uint8_t>&, const std::vector<std::uint8_t>&) override {}

private:
    mutable std::mutex lock;
    UValue* status = nullptr;
    Readings taken;
};
