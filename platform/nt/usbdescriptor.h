/*
 * Lays out the standard descriptors so that a pointer into received bytes can be cast straight to
 * a structure. Every one begins with its length and type, so a reader can step from one to the
 * next and pick the structure by type; the masks and helpers then split up the endpoint fields.
 */
#pragma once

// Standard USB descriptors as they travel on the wire (packed, little-endian).

#include "platform/nt/ntdef.h"

constexpr UCHAR USB_DEVICE_DESCRIPTOR_TYPE = 0x01;
constexpr UCHAR USB_CONFIGURATION_DESCRIPTOR_TYPE = 0x02;
constexpr UCHAR USB_STRING_DESCRIPTOR_TYPE = 0x03;
constexpr UCHAR USB_INTERFACE_DESCRIPTOR_TYPE = 0x04;
constexpr UCHAR USB_ENDPOINT_DESCRIPTOR_TYPE = 0x05;

// Applies to bEndpointAddress, whose low four bits hold the endpoint number: 0x81 is endpoint 1
// IN, 0x01 is endpoint 1 OUT.
constexpr UCHAR USB_ENDPOINT_DIRECTION_MASK = 0x80;
// Applies to an endpoint's bmAttributes; the higher bits must be masked off before comparing with
// the types below.
constexpr UCHAR USB_ENDPOINT_TYPE_MASK = 0x03;
constexpr UCHAR USB_ENDPOINT_TYPE_CONTROL = 0x00;
constexpr UCHAR USB_ENDPOINT_TYPE_ISOCHRONOUS = 0x01;
constexpr UCHAR USB_ENDPOINT_TYPE_BULK = 0x02;
constexpr UCHAR USB_ENDPOINT_TYPE_INTERRUPT = 0x03;

inline constexpr bool USB_ENDPOINT_DIRECTION_IN(UCHAR endpointAddress)
{
    return (endpointAddress & USB_ENDPOINT_DIRECTION_MASK) != 0;
}

inline constexpr bool USB_ENDPOINT_DIRECTION_OUT(UCHAR endpointAddress)
{
    return (endpointAddress & USB_ENDPOINT_DIRECTION_MASK) == 0;
}

#pragma pack(push, 1)

struct USB_COMMON_DESCRIPTOR
{
    UCHAR bLength;
    UCHAR bDescriptorType;
};
using PUSB_COMMON_DESCRIPTOR = USB_COMMON_DESCRIPTOR*;

struct USB_DEVICE_DESCRIPTOR
{
    UCHAR bLength;
    UCHAR bDescriptorType;
    // Binary-coded decimal: 0x0200 means 2.00.
    USHORT bcdUSB;
    UCHAR bDeviceClass;
    UCHAR bDeviceSubClass;
    UCHAR bDeviceProtocol;
    UCHAR bMaxPacketSize0;
    USHORT idVendor;
    USHORT idProduct;
    USHORT bcdDevice;
    // This and the next two are string descriptor indexes, where 0 means there is no string.
    UCHAR iManufacturer;
    UCHAR iProduct;
    UCHAR iSerialNumber;
    UCHAR bNumConfigurations;
};
using PUSB_DEVICE_DESCRIPTOR = USB_DEVICE_DESCRIPTOR*;

// Head of a configuration; wTotalLength covers the interface, endpoint and
// class-specific descriptors that follow it.
struct USB_CONFIGURATION_DESCRIPTOR
{
    UCHAR bLength;
    UCHAR bDescriptorType;
    USHORT wTotalLength;
    UCHAR bNumInterfaces;
    UCHAR bConfigurationValue;
    UCHAR iConfiguration;
    UCHAR bmAttributes;
    // In units of 2 mA for devices up to high speed: 50 stands for 100 mA.
    UCHAR MaxPower;
};
using PUSB_CONFIGURATION_DESCRIPTOR = USB_CONFIGURATION_DESCRIPTOR*;

struct USB_INTERFACE_DESCRIPTOR
{
    UCHAR bLength;
    UCHAR bDescriptorType;
    UCHAR bInterfaceNumber;
    UCHAR bAlternateSetting;
    // Leaves out endpoint zero, so an interface that uses only the control pipe has 0 here.
    UCHAR bNumEndpoints;
    UCHAR bInterfaceClass;
    UCHAR bInterfaceSubClass;
    UCHAR bInterfaceProtocol;
    UCHAR iInterface;
};
using PUSB_INTERFACE_DESCRIPTOR = USB_INTERFACE_DESCRIPTOR*;

// Audio-class endpoints carry two more bytes (bLength 9); the first seven
// are the same.
struct USB_ENDPOINT_DESCRIPTOR
{
    UCHAR bLength;
    UCHAR bDescriptorType;
    UCHAR bEndpointAddress;
    UCHAR bmAttributes;
    USHORT wMaxPacketSize;
    UCHAR bInterval;
};
using PUSB_ENDPOINT_DESCRIPTOR = USB_ENDPOINT_DESCRIPTOR*;

#pragma pack(pop)

// These stop the build if the packing is lost: with natural alignment the configuration descriptor
// would grow to 10 bytes and the endpoint descriptor to 8.
static_assert(sizeof(USB_DEVICE_DESCRIPTOR) == 18);
static_assert(sizeof(USB_CONFIGURATION_DESCRIPTOR) == 9);
static_assert(sizeof(USB_INTERFACE_DESCRIPTOR) == 9);
static_assert(sizeof(USB_ENDPOINT_DESCRIPTOR) == 7);
