/*
 * Checks the USB descriptor parser and the builder of select-configuration requests against
 * hand-written descriptor bytes. Most tests share one configuration of 48 bytes, and the expected
 * results are offsets into it. The broken inputs have their own short arrays, since there the
 * point is that the walk ends instead of looping or reading on.
 */
#include "platform/nt/kernel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A configuration with two interfaces: 0 without endpoints, 1 (alternate
// setting 0, class 1/3) with a bulk OUT and a bulk IN endpoint, and between
// them a class-specific descriptor the parser must step over.
std::vector<UCHAR> twoInterfaceConfiguration()
{
    // Offsets used by the tests: interface 0 at 9, the class-specific descriptor at 18, interface
    // 1 at 24, the endpoints at 33 and 40, the end at 48.
    return {
        9, 2,    48,   0, 2,  1, 0, 0x80, 50, // configuration, 48 bytes
        9, 4,    0,    0, 0,  1, 1, 0,    0,  // interface 0
        6, 0x24, 1,    0, 1,  6,              // class-specific
        9, 4,    1,    0, 2,  1, 3, 0,    0,  // interface 1
        7, 5,    0x01, 2, 64, 0, 0,           // endpoint OUT 1
        8, 5,    0x81, 2, 64, 0, 0, 0,        // endpoint IN 1 (longer than the standard 7)
    };
}

TEST(UsbdiTest, DescriptorsAreFoundByTypeAndPosition)
{
    std::vector<UCHAR> bytes = twoInterfaceConfiguration();
    auto* start = bytes.data();
    PUSB_COMMON_DESCRIPTOR first = USBD_ParseDescriptors(start, 48, start, USB_INTERFACE_DESCRIPTOR_TYPE);
    ASSERT_EQ(reinterpret_cast<UCHAR*>(first), start + 9);
    // The walk starts at interface 0 and steps from 9 over 18 and 24 to the first endpoint at 33,
    // each time by the descriptor's own length byte.
    PUSB_COMMON_DESCRIPTOR endpoint =
        USBD_ParseDescriptors(start, 48, start + 9, USB_ENDPOINT_DESCRIPTOR_TYPE);
    ASSERT_EQ(reinterpret_cast<UCHAR*>(endpoint), start + 33);
    EXPECT_EQ(USBD_ParseDescriptors(start, 48, start + 41, USB_INTERFACE_DESCRIPTOR_TYPE), nullptr);
    // A type of -1 accepts whatever descriptor comes next, so the null can only come from the
    // position.
    EXPECT_EQ(USBD_ParseDescriptors(start, 48, start + 48, -1), nullptr); // past the end
}

TEST(UsbdiTest, BrokenDescriptorsEndTheWalk)
{
    // The descriptor at offset 9 has length 0. Stepping by its length would stay in place forever,
    // so the walk has to give up there.
    std::vector<UCHAR> zeroLength = {9, 2, 20, 0, 1, 1, 0, 0x80, 50, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(USBD_ParseDescriptors(zeroLength.data(), 20, zeroLength.data() + 9, -1), nullptr);
    // The interface descriptor at offset 9 claims 9 bytes, but the total length of 14 leaves only
    // 5.
    std::vector<UCHAR> overlong = {9, 2, 14, 0, 1, 1, 0, 0x80, 50, 9, 4, 0, 0, 0};
    EXPECT_EQ(
        USBD_ParseConfigurationDescriptorEx(reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(overlong.data()),
                                            overlong.data(), -1, -1, -1, -1, -1),
        nullptr);
}

TEST(UsbdiTest, InterfacesAreChosenByEveryGivenCriterion)
{
    std::vector<UCHAR> bytes = twoInterfaceConfiguration();
    auto configuration = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(bytes.data());
    struct Case
    {
        // A value of -1 leaves that criterion open. Both interfaces have class 1, so the case with
        // class 1 and subclass 3 is decided by the subclass and finds offset 24; asking for
        // alternate setting 1 finds nothing.
        LONG number, alternate, cls, subclass, protocol;
        int expectedOffset; // -1: none
    } cases[] = {
        {-1, -1, -1, -1, -1, 9}, {1, -1, -1, -1, -1, 24}, {-1, -1, 1, 3, -1, 24},
        {0, 0, 1, 1, 0, 9},      {1, 1, -1, -1, -1, -1},  {2, -1, -1, -1, -1, -1},
    };
    for (const Case& test : cases)
    {
        PUSB_INTERFACE_DESCRIPTOR found =
            USBD_ParseConfigurationDescriptorEx(configuration, configuration, test.number, test.alternate,
                                                test.cls, test.subclass, test.protocol);
        if (test.expectedOffset < 0)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_EQ(reinterpret_cast<UCHAR*>(found), bytes.data() + test.expectedOffset);
    }
}

TEST(UsbdiTest, ConfigurationRequestHoldsOneRecordPerInterface)
{
    std::vector<UCHAR> bytes = twoInterfaceConfiguration();
    auto configuration = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(bytes.data());
    // Three entries for two interfaces: the last stays zero, and its null descriptor ends the
    // list.
    USBD_INTERFACE_LIST_ENTRY list[3] = {};
    list[0].InterfaceDescriptor =
        USBD_ParseConfigurationDescriptorEx(configuration, configuration, 0, -1, -1, -1, -1);
    list[1].InterfaceDescriptor =
        USBD_ParseConfigurationDescriptorEx(configuration, configuration, 1, -1, -1, -1, -1);
    const nt::PoolUsage before = nt::poolUsage(nt::poolTag("USBD"));

    PURB urb = USBD_CreateConfigurationRequestEx(configuration, list);
    ASSERT_NE(urb, nullptr);
    EXPECT_EQ(urb->UrbHeader.Function, URB_FUNCTION_SELECT_CONFIGURATION);
    EXPECT_EQ(urb->UrbSelectConfiguration.ConfigurationDescriptor, configuration);
    // The size is the fixed part up to the first interface record, plus one record for 0 pipes and
    // one for 2. A request is never shorter than a whole URB, hence the maximum below.
    const size_t expected = offsetof(URB_SELECT_CONFIGURATION, Interface) + GET_USBD_INTERFACE_SIZE(0) +
                            GET_USBD_INTERFACE_SIZE(2);
    EXPECT_EQ(urb->UrbHeader.Length, std::max(expected, sizeof(URB)));

    // The call also fills in the list: each entry points at its record inside the request, the
    // second directly behind the first, whose size depends on its pipe count of 0.
    ASSERT_EQ(list[0].Interface, &urb->UrbSelectConfiguration.Interface);
    EXPECT_EQ(list[0].Interface->NumberOfPipes, 0u);
    EXPECT_EQ(reinterpret_cast<UCHAR*>(list[1].Interface),
              reinterpret_cast<UCHAR*>(list[0].Interface) + GET_USBD_INTERFACE_SIZE(0));
    EXPECT_EQ(list[1].Interface->InterfaceNumber, 1);
    EXPECT_EQ(list[1].Interface->Length, GET_USBD_INTERFACE_SIZE(2));
    EXPECT_EQ(list[1].Interface->NumberOfPipes, 2u);
    EXPECT_EQ(list[1].Interface->Pipes[1].MaximumTransferSize, USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE);
    EXPECT_EQ(nt::poolUsage(nt::poolTag("USBD")).blocks, before.blocks + 1);
    // Request and records share the single block counted above, so one free releases them
    // together.
    ExFreePool(urb);

    // A list that ends at once gives no request at all.
    USBD_INTERFACE_LIST_ENTRY empty[1] = {};
    EXPECT_EQ(USBD_CreateConfigurationRequestEx(configuration, empty), nullptr);
}
} // namespace
