#pragma once

// A started USB device object on a fake USB stack, with the pool checked for
// leaks once the test let go of everything.

#include "driver/adapter.h"
#include "driver/usbdev.h"
#include "driver/usbstat.h"
#include "tests/driver/fakeusbtarget.h"
#include "tests/driver/poolcheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<BYTE>;

constexpr UCHAR IN_EP = 0x81;
constexpr UCHAR OUT_EP = 0x01;

// A USB MIDI event packet as the rings hold it.
inline ULONG packet(BYTE b0, BYTE b1, BYTE b2 = 0, BYTE b3 = 0)
{
    const BYTE bytes[4] = {b0, b1, b2, b3};
    ULONG value;
    std::memcpy(&value, bytes, 4);
    return value;
}

// The packets as the wire carries them.
inline Bytes bytesOf(std::initializer_list<ULONG> packets)
{
    Bytes bytes;
    for (ULONG p : packets)
    {
        const BYTE* raw = reinterpret_cast<const BYTE*>(&p);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    return bytes;
}

class DriverFixture : public testing::Test
{
protected:
    // The driver runs on a system of the newer generation (DriverEntry sets this).
    DriverFixture() { bWinXP = TRUE; }

    ~DriverFixture() override
    {
        releaseDevice();
        target.reset();
        pool.expectNoLeak();
    }

    NTSTATUS start(const FakeUsbTarget::Description& description = FakeUsbTarget::quellbridge())
    {
        target = std::make_unique<FakeUsbTarget>(description);
        PUNKNOWN unknown = nullptr;
        EXPECT_EQ(STATUS_SUCCESS, CreateUsbDevice(&unknown, IID_IDevice, nullptr, NonPagedPool));
        device = static_cast<nt::IDevice*>(unknown);
        return device->InitDevice(target->physicalDevice(), target->functionDevice());
    }

    void releaseDevice()
    {
        if (device)
            device->Release();
        device = nullptr;
    }

    // All status text waiting in the device's ring.
    std::string statusText()
    {
        std::string text;
        for (;;)
        {
            DevStatusRecord record = {};
            device->GetDevStatus(&record);
            if (record.textLength == 0)
                return text;
            text.append(record.text, record.textLength);
        }
    }

    PoolSnapshot pool;
    std::unique_ptr<FakeUsbTarget> target;
    nt::IDevice* device = nullptr;
};
