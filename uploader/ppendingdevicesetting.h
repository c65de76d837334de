#pragma once

// PPendingDeviceSetting: the stored state of a device that waits in the
// studio for the device to be added (devices flagged to take it). It holds
// the device's node ID and the state either as attributes or as the
// device's binary form.
//
// Threads: main thread, like the studio.

#include "base/cmobject.h"
#include "base/fstring.h"

class FAttributes;
class FMemoryStream;
class PDevice;

class PPendingDeviceSetting : public CmObject
{
public:
    DECLARE_CLASS_NAMES(PPendingDeviceSetting, CmObject)

    // Takes over the references of the attributes and the data; either may
    // be null.
    PPendingDeviceSetting(const ConstString& deviceID, FAttributes* attributes, FMemoryStream* data);
    PPendingDeviceSetting(const PPendingDeviceSetting&) = delete;
    PPendingDeviceSetting& operator=(const PPendingDeviceSetting&) = delete;
    ~PPendingDeviceSetting() override;

    const String& getDeviceID() const { return deviceID; }
    // Restores the device from the attributes when they hold any, else lets
    // it read the data from their start. The device's answer; false with
    // neither.
    [[nodiscard]] bool applyTo(PDevice* device);

private:
    FString deviceID;
    FAttributes* attributes;
    FMemoryStream* data;
};
