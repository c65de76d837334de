/*
 * Collects the status text at each image data message, sorted by image. The main thread names the
 * value to read and the device's thread reads it, so one lock guards both and readings() hands out
 * a copy.
 */
#include "tests/app/uploadstatusrecord.h"

#include "base/fstring.h"
#include "ui/values/uvalue.h"
#include "uploader/pquellbridgeprotocol.h"

namespace
{
// Takes capital digits: "1F0" passes, "1f0" does not.
bool isHex(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}
} // namespace

void UploadStatusRecord::watch(UValue* value)
{
    std::lock_guard guard(lock);
    status = value;
}

UploadStatusRecord::Readings UploadStatusRecord::readings() const
{
    std::lock_guard guard(lock);
    return taken;
}

void UploadStatusRecord::messageTaken(const std::vector<std::uint8_t>& message,
                                      sim::QuellbridgeDevice::TimePoint)
{
    using namespace QuellbridgeProtocol;
    // The length is checked first, so that the four bytes compared here exist.
    if (message.size() < 5 || message[0] != 0xF0 || message[1] != kManufacturer || message[2] != kToDevice ||
        (message[3] != kSoftwareData && message[3] != kHardwareData))
        return;
    std::lock_guard guard(lock);
    if (!status)
        return;
    String text;
    status->toString(text);
    // The first message of an image still finds "Uploading Firmware".
    if (!isHex(text.text8()))
        return;
    (message[3] == kSoftwareData ? taken.software : taken.hardware).push_back(text.text8());
}
