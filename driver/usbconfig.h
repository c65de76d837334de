#pragma once

// The device's descriptors and its configuration: reads the device and
// configuration descriptors, selects the configuration and keeps the pipe
// information of the MIDI streaming interface.

#include "driver/usbio.h"
#include "platform/nt/quellbridgeids.h"

class CUsbConfiguration : public CUsbDeviceIO
{
public:
    CUsbConfiguration() = default;
    ~CUsbConfiguration();

    // Reads the device descriptor, then configures the device.
    NTSTATUS loadDevice();
    // Reads the whole configuration descriptor and selects the configuration.
    NTSTATUS configureDevice();
    NTSTATUS selectConfiguration(PUSB_CONFIGURATION_DESCRIPTOR configuration);
    // Frees the descriptor, the interface information and the pipe arrays.
    void freeConfiguration();

    USHORT getVendorId() const { return idVendor; }
    USHORT getProductId() const { return idProduct; }
    USHORT getBcdDevice() const { return bcdDevice; }
    LONG getPipeCount() const { return pipeCount; }
    void setPipeCount(LONG count) { pipeCount = count; }
    LONG getInPipeCount() const { return inPipeCount; }
    LONG getOutPipeCount() const { return outPipeCount; }
    // Pipe information of the interface in use, in endpoint order; null past the end.
    const USBD_PIPE_INFORMATION* getPipeInfo(bool isIn, LONG index) const;

protected:
    // Reads a descriptor of the device into buffer; the bytes received go to received.
    NTSTATUS readDescriptor(UCHAR type, PVOID buffer, ULONG length, ULONG* received);
    // Keeps the configuration handle and a copy of the interface in use with its
    // pipes sorted by direction.
    NTSTATUS keepInterface(USBD_CONFIGURATION_HANDLE handle, PUSBD_INTERFACE_INFORMATION selected);
    void freePipeInformation();

    USHORT bcdDevice = 0;
    USHORT idVendor = 0;
    USHORT idProduct = 0;
    PUSB_DEVICE_DESCRIPTOR deviceDescriptor = nullptr;
    USBD_CONFIGURATION_HANDLE configurationHandle = nullptr;
    PUSBD_INTERFACE_INFORMATION interfaceInfo = nullptr;
    LONG pipeCount = 0; // pipes the device object created
    LONG inPipeCount = 0;
    LONG outPipeCount = 0;
    USBD_PIPE_INFORMATION* inPipes = nullptr;
    USBD_PIPE_INFORMATION* outPipes = nullptr;
};
