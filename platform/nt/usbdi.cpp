/*
 * Walks the descriptors of a USB configuration and builds the request that selects it. The
 * interface search is a loop over the general descriptor walk, resuming after each candidate that
 * does not match. Interfaces found that way can be listed for USBD_CreateConfigurationRequestEx,
 * which sizes the URB in a first pass over the list and fills in one record per interface in a
 * second.
 */
#include "platform/nt/usbdi.h"

#include "platform/nt/pool.h"

namespace
{
constexpr ULONG kUsbdTag = nt::poolTag("USBD");
} // namespace

PUSB_COMMON_DESCRIPTOR USBD_ParseDescriptors(PVOID descriptorBuffer, ULONG totalLength, PVOID startPosition,
                                             LONG descriptorType)
{
    auto* begin = static_cast<UCHAR*>(descriptorBuffer);
    UCHAR* end = begin + totalLength;
    auto* position = static_cast<UCHAR*>(startPosition);
    // A start exactly at the end also gives null, which is how a search resumed after the last
    // descriptor finishes.
    if (position < begin || position >= end)
        return nullptr;
    // Both the length and type bytes must lie inside the buffer before they are read.
    while (end - position >= 2)
    {
        const UCHAR length = position[0];
        // The length counts its own two header bytes. A length of 0 would otherwise keep the walk
        // at the same place for ever.
        if (length < 2 || length > end - position)
            return nullptr; // a broken descriptor ends the walk
        if (descriptorType == -1 || position[1] == descriptorType)
            return reinterpret_cast<PUSB_COMMON_DESCRIPTOR>(position);
        position += length;
    }
    return nullptr;
}

PUSB_INTERFACE_DESCRIPTOR USBD_ParseConfigurationDescriptorEx(PUSB_CONFIGURATION_DESCRIPTOR configuration,
                                                              PVOID startPosition, LONG interfaceNumber,
                                                              LONG alternateSetting, LONG interfaceClass,
                                                              LONG interfaceSubClass, LONG interfaceProtocol)
{
    auto* position = static_cast<UCHAR*>(startPosition);
    for (;;)
    {
        PUSB_COMMON_DESCRIPTOR found = USBD_ParseDescriptors(configuration, configuration->wTotalLength,
                                                             position, USB_INTERFACE_DESCRIPTOR_TYPE);
        if (found == nullptr)
            return nullptr;
        // Moves on before any test, so that both a short descriptor and a mismatch make progress.
        position = reinterpret_cast<UCHAR*>(found) + found->bLength;
        // Too short to hold the fields compared below, so it is passed over without ending the
        // search.
        if (found->bLength < sizeof(USB_INTERFACE_DESCRIPTOR))
            continue;
        auto interface = reinterpret_cast<PUSB_INTERFACE_DESCRIPTOR>(found);
        if ((interfaceNumber == -1 || interface->bInterfaceNumber == interfaceNumber) &&
            (alternateSetting == -1 || interface->bAlternateSetting == alternateSetting) &&
            (interfaceClass == -1 || interface->bInterfaceClass == interfaceClass) &&
            (interfaceSubClass == -1 || interface->bInterfaceSubClass == interfaceSubClass) &&
            (interfaceProtocol == -1 || interface->bInterfaceProtocol == interfaceProtocol))
            return interface;
    }
}

PURB USBD_CreateConfigurationRequestEx(PUSB_CONFIGURATION_DESCRIPTOR configuration,
                                       PUSBD_INTERFACE_LIST_ENTRY interfaceList)
{
    // The structure already contains one interface record, which is taken off here because the
    // loop adds the full size of each one.
    size_t size = sizeof(URB_SELECT_CONFIGURATION) - sizeof(USBD_INTERFACE_INFORMATION);
    size_t count = 0;
    for (PUSBD_INTERFACE_LIST_ENTRY entry = interfaceList; entry->InterfaceDescriptor != nullptr; entry++)
    {
        size += GET_USBD_INTERFACE_SIZE(entry->InterfaceDescriptor->bNumEndpoints);
        count++;
    }
    // The size has to fit the 16-bit Hdr.Length.
    if (count == 0 || size > 0xFFFF)
        return nullptr;
    // Makes the block large enough for every member of the URB union, even when the records need
    // less.
    if (size < sizeof(URB))
        size = sizeof(URB);
    auto urb = static_cast<PURB>(ExAllocatePoolWithTag(NonPagedPool, size, kUsbdTag));
    if (urb == nullptr)
        return nullptr;
    RtlZeroMemory(urb, size);
    URB_SELECT_CONFIGURATION& select = urb->UrbSelectConfiguration;
    select.Hdr.Length = static_cast<USHORT>(size);
    select.Hdr.Function = URB_FUNCTION_SELECT_CONFIGURATION;
    // Only the pointer is stored, so the descriptor must stay valid for as long as the URB is
    // used.
    select.ConfigurationDescriptor = configuration;

    // Records lie back to back, each as long as its pipes require. With 8-byte pointers an
    // interface without endpoints takes 24 bytes and one with two takes 72, so the next record
    // must be reached through Length, not by array indexing.
    auto* record = reinterpret_cast<UCHAR*>(&select.Interface);
    for (PUSBD_INTERFACE_LIST_ENTRY entry = interfaceList; entry->InterfaceDescriptor != nullptr; entry++)
    {
        auto interface = reinterpret_cast<PUSBD_INTERFACE_INFORMATION>(record);
        const PUSB_INTERFACE_DESCRIPTOR descriptor = entry->InterfaceDescriptor;
        interface->Length = GET_USBD_INTERFACE_SIZE(descriptor->bNumEndpoints);
        interface->InterfaceNumber = descriptor->bInterfaceNumber;
        interface->AlternateSetting = descriptor->bAlternateSetting;
        interface->NumberOfPipes = descriptor->bNumEndpoints;
        for (ULONG pipe = 0; pipe < interface->NumberOfPipes; pipe++)
            interface->Pipes[pipe].MaximumTransferSize = USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE;
        // Points into the URB, so it is valid only until the URB is freed.
        entry->Interface = interface;
        record += interface->Length;
    }
    return urb;
}
