/*
 * SetUp starts the device, creates the miniport, attaches the device to it and then calls Init.
 * newStream records each stream it opens, close takes one off that list, and the destructor stops
 * and releases the rest before group and miniport. A test that ends a stream early must do so
 * through close, or teardown releases it a second time.
 */
#pragma once

// A miniport on a started USB device, initialised by a fake port, with its
// streams closed and everything released at the end of the test.

#include "driver/miniport.h"
#include "tests/driver/driverfixture.h"
#include "tests/driver/fakeport.h"

#include <algorithm>

class MiniportFixture : public DriverFixture
{
protected:
    MiniportFixture() : allocator(64) {}

    ~MiniportFixture() override
    {
        for (PMXF stream : streams)
        {
            stream->SetState(KSSTATE_STOP);
            stream->Release();
        }
        // Both can still be null when an ASSERT ended SetUp early.
        if (group)
            group->Release();
        if (miniport)
            miniport->Release();
    }

    // A miniport on a started device, initialised by the fake port.
    void SetUp() override
    {
        ASSERT_EQ(STATUS_SUCCESS, start());
        PUNKNOWN unknown = nullptr;
        ASSERT_EQ(STATUS_SUCCESS, CreateMiniportDMus(&unknown, GUID_NULL, nullptr, NonPagedPool));
        miniport = CMiniportDMus::fromUnknown(unknown);
        setupMiniport(device, 0, QB_USB_VENDOR_ID, QB_USB_PRODUCT_ID, 0x0102, unknown);
        ASSERT_EQ(STATUS_SUCCESS, miniport->Init(nullptr, &resources, &port, &group));
    }

    NTSTATUS newStream(DMUS_STREAM_TYPE type, PMXF* stream, PSERVICEGROUP* streamGroup = nullptr,
                       PMASTERCLOCK clock = nullptr)
    {
        // Dummy values, so that the tests can tell that NewStream overwrote the group and the
        // prefetch.
        PSERVICEGROUP given = reinterpret_cast<PSERVICEGROUP>(ULONG_PTR(1));
        ULONGLONG prefetch = 99;
        NTSTATUS status =
            miniport->NewStream(stream, nullptr, NonPagedPool, type == DMUS_STREAM_MIDI_CAPTURE ? 4 : 1, type,
                                nullptr, &given, &allocator, clock, &prefetch);
        EXPECT_EQ(0u, prefetch);
        if (NT_SUCCESS(status))
        {
            streams.push_back(*stream);
            // The group's reference goes to the caller who asked for the group; otherwise it is
            // dropped here. Render streams get no group.
            if (streamGroup)
                *streamGroup = given;
            else if (given)
                given->Release();
        }
        return status;
    }

    PMXF runningStream(DMUS_STREAM_TYPE type)
    {
        PMXF stream = nullptr;
        EXPECT_EQ(STATUS_SUCCESS, newStream(type, &stream));
        stream->SetState(KSSTATE_RUN);
        return stream;
    }

    void close(PMXF stream)
    {
        stream->SetState(KSSTATE_STOP);
        stream->Release();
        // The stream must be in the list: erasing end() is undefined.
        streams.erase(std::find(streams.begin(), streams.end(), stream));
    }

    FakePort port;
    FakeResourceList resources;
    FakeAllocator allocator;
    CMiniportDMus* miniport = nullptr;
    PSERVICEGROUP group = nullptr;
    std::vector<PMXF> streams;
};
