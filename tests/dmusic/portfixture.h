#pragma once

// A DirectMusic port driver initialised with the fake miniport, published
// the way PcRegisterSubdevice publishes it, and checked for leaks when the
// test ends.

#include "fakeminiport.h"

#include "platform/nt/portresourcelist.h"
#include "platform/nt/portsubdevice.h"

#include <gtest/gtest.h>

// Live pool blocks of port class and of the fake miniport.
inline std::int64_t portClassBlocks()
{
    std::int64_t blocks = 0;
    const ULONG tags[] = {nt::poolTag("PcPt"), nt::poolTag("PcAl"), nt::poolTag("PcSg"), nt::poolTag("PcPr"),
                          nt::poolTag("PcCq"), nt::poolTag("PcAd"), nt::poolTag("Test"), nt::poolTag("Irp ")};
    for (ULONG tag : tags)
        blocks += nt::poolUsage(tag).blocks;
    return blocks;
}

class PortFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        blocksBefore = portClassBlocks();
        miniport = fake::Miniport::create();
        ASSERT_EQ(PcNewPort(&port, CLSID_PortDMus), STATUS_SUCCESS);
        resources = new (NonPagedPool, nt::poolTag("Test")) CResourceList(nullptr);
        resources->NonDelegatingAddRef();
    }

    void TearDown() override
    {
        if (subdevice)
        {
            subdevice->tearDown();
            subdevice->Release();
        }
        resources->Release();
        port->Release();
        miniport->Release();
        EXPECT_EQ(portClassBlocks(), blocksBefore) << "pool blocks left behind";
    }

    NTSTATUS init()
    {
        return port->Init(nullptr, nullptr, static_cast<PMINIPORTDMUS>(miniport), nullptr, resources);
    }

    // Initialises the port and publishes its filter to DirectMusic.
    void publish()
    {
        ASSERT_EQ(init(), STATUS_SUCCESS);
        ASSERT_EQ(port->QueryInterface(IID_IPortClassSubdevice, reinterpret_cast<void**>(&subdevice)),
                  STATUS_SUCCESS);
        ASSERT_EQ(subdevice->publish(), STATUS_SUCCESS);
    }

    std::int64_t blocksBefore = 0;
    fake::Miniport* miniport = nullptr;
    PPORT port = nullptr;
    CResourceList* resources = nullptr;
    IPortClassSubdevice* subdevice = nullptr;
};
