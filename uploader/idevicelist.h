#pragma once

// IDeviceList and IDeviceList2: the studio's devices as components see
// them. IDeviceList names the kind; IDeviceList2 carries the operations.
// The class registry also makes both by their IDs: the answer is the
// running studio's list.
//
// Threads: main thread.

#include "base/funknown.h"

#include <cstdint>

class IDevice2;

class IDeviceList : public FUnknown
{
public:
    static constexpr FUID iid{0x7F60CB8A, 0xB7784BB5, 0x9465FBB7, 0xF9CCC827};
};

class IDeviceList2 : public IDeviceList
{
public:
    virtual std::int32_t countDevices() = 0;
    // With a reference for the caller; null outside the list.
    virtual IDevice2* getDeviceAt(std::int32_t index) = 0;
    // Devices whose type name, the name they were made with, is the text.
    virtual std::int32_t countDevicesOfType(const char* typeName) = 0;
    virtual IDevice2* getDeviceOfType(const char* typeName, std::int32_t index) = 0;
    // Makes the component of the class ID; a device is numbered (number > 0
    // appends number + 1 to its ID and title) and added. The device with a
    // reference for the caller, or null. flag set keeps the device from
    // being marked as numbered (0x2).
    virtual IDevice2* createDevice(const FUID& classID, std::int32_t number, bool flag) = 0;
    // The same by category and class name; null texts give null.
    virtual IDevice2* createDeviceByName(const char* category, const char* className, std::int32_t number,
                                         bool flag) = 0;
    // E_INVALIDARG (0x80070057) for an object that is no device or a device
    // that cannot be removed; else 0 when removed, 1 when not.
    virtual std::int32_t removeDevice(FUnknown* device) = 0;

    static constexpr FUID iid{0xA2370BD2, 0xDF0D4030, 0x90A65AA5, 0x7A3F3172};
};
