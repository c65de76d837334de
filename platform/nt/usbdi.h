#pragma once

// The USB driver interface: USB request blocks (URBs) and the helpers that
// build them. A driver sends a URB to the physical device object of its
// device (the bottom of its stack) in an IRP_MJ_INTERNAL_DEVICE_CONTROL
// request with IoControlCode IOCTL_INTERNAL_USB_SUBMIT_URB and the URB in
// Parameters.Others.Argument1. The bus answers with two results: the URB's
// Hdr.Status (a USBD_STATUS) and the request's IoStatus.Status:
//
//   URB status                          request status
//   USBD_STATUS_SUCCESS                 STATUS_SUCCESS
//   USBD_STATUS_CANCELED                STATUS_CANCELLED (aborted pipe, IoCancelIrp)
//   USBD_STATUS_DEVICE_GONE             STATUS_NO_SUCH_DEVICE (device left the bus)
//   USBD_STATUS_INVALID_*               STATUS_INVALID_PARAMETER
//   any other error                     STATUS_UNSUCCESSFUL
//
// Descriptor requests and selecting a configuration complete at once; bulk
// and interrupt transfers are queued per pipe and complete later on the bus
// thread at DISPATCH_LEVEL: an OUT transfer when the device took the data,
// an IN transfer when the device sent a short packet or the buffer is full.
// Aborting a pipe completes its queued transfers with USBD_STATUS_CANCELED
// before the abort request itself completes. A stall halts the endpoint: its
// transfers fail with USBD_STATUS_ENDPOINT_HALTED until URB_FUNCTION_RESET_PIPE.
//
// Pipe, interface and configuration handles are opaque, and their values
// fit in 32 bits. Lengths in Hdr.Length must be at least the size of the
// URB structure of the function (sizeof, not a number from another system).

#include "platform/nt/irp.h"
#include "platform/nt/usbdescriptor.h"

using USBD_STATUS = LONG;
using USBD_PIPE_HANDLE = PVOID;
using USBD_CONFIGURATION_HANDLE = PVOID;
using USBD_INTERFACE_HANDLE = PVOID;

inline constexpr bool USBD_SUCCESS(USBD_STATUS status)
{
    return status >= 0;
}
inline constexpr bool USBD_ERROR(USBD_STATUS status)
{
    return status < 0;
}

#define QF_USBD_STATUS(value) static_cast<USBD_STATUS>(value##u)
constexpr USBD_STATUS USBD_STATUS_SUCCESS = 0;
constexpr USBD_STATUS USBD_STATUS_PENDING = QF_USBD_STATUS(0x40000000);
constexpr USBD_STATUS USBD_STATUS_CRC = QF_USBD_STATUS(0xC0000001);
constexpr USBD_STATUS USBD_STATUS_STALL_PID = QF_USBD_STATUS(0xC0000004);
constexpr USBD_STATUS USBD_STATUS_DEV_NOT_RESPONDING = QF_USBD_STATUS(0xC0000005);
constexpr USBD_STATUS USBD_STATUS_BUFFER_OVERRUN = QF_USBD_STATUS(0xC000000C);
constexpr USBD_STATUS USBD_STATUS_XACT_ERROR = QF_USBD_STATUS(0xC0000011);
constexpr USBD_STATUS USBD_STATUS_ENDPOINT_HALTED = QF_USBD_STATUS(0xC0000030);
constexpr USBD_STATUS USBD_STATUS_DEVICE_GONE = QF_USBD_STATUS(0xC0007000);
constexpr USBD_STATUS USBD_STATUS_CANCELED = QF_USBD_STATUS(0xC0010000);
constexpr USBD_STATUS USBD_STATUS_INVALID_URB_FUNCTION = QF_USBD_STATUS(0x80000200);
constexpr USBD_STATUS USBD_STATUS_INVALID_PARAMETER = QF_USBD_STATUS(0x80000300);
constexpr USBD_STATUS USBD_STATUS_REQUEST_FAILED = QF_USBD_STATUS(0x80000500);
constexpr USBD_STATUS USBD_STATUS_INVALID_PIPE_HANDLE = QF_USBD_STATUS(0x80000600);
constexpr USBD_STATUS USBD_STATUS_ERROR_SHORT_TRANSFER = QF_USBD_STATUS(0x80000900);
#undef QF_USBD_STATUS

// The internal device-control code that carries a URB.
constexpr ULONG FILE_DEVICE_USB_CODE = 0x22;
constexpr ULONG USB_SUBMIT_URB = 0;
constexpr ULONG IOCTL_INTERNAL_USB_SUBMIT_URB =
    CTL_CODE(FILE_DEVICE_USB_CODE, USB_SUBMIT_URB, METHOD_NEITHER, FILE_ANY_ACCESS);

// URB functions.
constexpr USHORT URB_FUNCTION_SELECT_CONFIGURATION = 0x0000;
constexpr USHORT URB_FUNCTION_ABORT_PIPE = 0x0002;
constexpr USHORT URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER = 0x0009;
constexpr USHORT URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE = 0x000B;
constexpr USHORT URB_FUNCTION_RESET_PIPE = 0x001E;
constexpr USHORT URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL = 0x001E;

// Transfer flags.
constexpr ULONG USBD_TRANSFER_DIRECTION_OUT = 0;
constexpr ULONG USBD_TRANSFER_DIRECTION_IN = 1;
constexpr ULONG USBD_SHORT_TRANSFER_OK = 2;

constexpr ULONG USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE = 4096;

enum USBD_PIPE_TYPE
{
    UsbdPipeTypeControl = 0,
    UsbdPipeTypeIsochronous = 1,
    UsbdPipeTypeBulk = 2,
    UsbdPipeTypeInterrupt = 3,
};

struct USBD_PIPE_INFORMATION
{
    USHORT MaximumPacketSize;
    UCHAR EndpointAddress;
    UCHAR Interval;
    USBD_PIPE_TYPE PipeType;
    USBD_PIPE_HANDLE PipeHandle;
    ULONG MaximumTransferSize;
    ULONG PipeFlags;
};
using PUSBD_PIPE_INFORMATION = USBD_PIPE_INFORMATION*;

// One interface of a select-configuration request, followed by its pipes.
// Length is the size of this record with all its pipes.
struct USBD_INTERFACE_INFORMATION
{
    USHORT Length;
    UCHAR InterfaceNumber;
    UCHAR AlternateSetting;
    UCHAR Class;
    UCHAR SubClass;
    UCHAR Protocol;
    UCHAR Reserved;
    USBD_INTERFACE_HANDLE InterfaceHandle;
    ULONG NumberOfPipes;
    USBD_PIPE_INFORMATION Pipes[1];
};
using PUSBD_INTERFACE_INFORMATION = USBD_INTERFACE_INFORMATION*;

inline constexpr USHORT GET_USBD_INTERFACE_SIZE(ULONG numberOfEndpoints)
{
    return static_cast<USHORT>(sizeof(USBD_INTERFACE_INFORMATION) +
                               sizeof(USBD_PIPE_INFORMATION) * numberOfEndpoints -
                               sizeof(USBD_PIPE_INFORMATION));
}

// Input of USBD_CreateConfigurationRequestEx: the interfaces to select, ended
// by an entry with a null InterfaceDescriptor. On return Interface points at
// each interface's record inside the URB.
struct USBD_INTERFACE_LIST_ENTRY
{
    PUSB_INTERFACE_DESCRIPTOR InterfaceDescriptor;
    PUSBD_INTERFACE_INFORMATION Interface;
};
using PUSBD_INTERFACE_LIST_ENTRY = USBD_INTERFACE_LIST_ENTRY*;

struct URB;
using PURB = URB*;

struct URB_HEADER
{
    USHORT Length;
    USHORT Function;
    USBD_STATUS Status;
    PVOID UsbdDeviceHandle;
    ULONG UsbdFlags;
};

// Room reserved for the host controller.
struct URB_HCD_AREA
{
    PVOID Reserved8[8];
};

struct URB_SELECT_CONFIGURATION
{
    URB_HEADER Hdr;
    PUSB_CONFIGURATION_DESCRIPTOR ConfigurationDescriptor; // null unconfigures the device
    USBD_CONFIGURATION_HANDLE ConfigurationHandle;
    USBD_INTERFACE_INFORMATION Interface; // first of the interface records
};

struct URB_PIPE_REQUEST
{
    URB_HEADER Hdr;
    USBD_PIPE_HANDLE PipeHandle;
    ULONG Reserved;
};

struct URB_CONTROL_DESCRIPTOR_REQUEST
{
    URB_HEADER Hdr;
    PVOID Reserved;
    ULONG Reserved0;
    ULONG TransferBufferLength; // in: buffer size; out: bytes returned
    PVOID TransferBuffer;
    PMDL TransferBufferMDL; // not supported: must be null
    URB* UrbLink;
    URB_HCD_AREA hca;
    USHORT Reserved1;
    UCHAR Index;
    UCHAR DescriptorType;
    USHORT LanguageId;
    USHORT Reserved2;
};

struct URB_BULK_OR_INTERRUPT_TRANSFER
{
    URB_HEADER Hdr;
    USBD_PIPE_HANDLE PipeHandle;
    ULONG TransferFlags;
    ULONG TransferBufferLength; // in: bytes to send or room; out: bytes moved
    PVOID TransferBuffer;
    PMDL TransferBufferMDL; // not supported: must be null
    URB* UrbLink;
    URB_HCD_AREA hca;
};

struct URB
{
    union
    {
        URB_HEADER UrbHeader;
        URB_SELECT_CONFIGURATION UrbSelectConfiguration;
        URB_PIPE_REQUEST UrbPipeRequest;
        URB_CONTROL_DESCRIPTOR_REQUEST UrbControlDescriptorRequest;
        URB_BULK_OR_INTERRUPT_TRANSFER UrbBulkOrInterruptTransfer;
    };
};

inline void UsbBuildGetDescriptorRequest(PURB urb, USHORT length, UCHAR descriptorType, UCHAR index,
                                         USHORT languageId, PVOID transferBuffer, PMDL transferBufferMDL,
                                         ULONG transferBufferLength, PURB link)
{
    URB_CONTROL_DESCRIPTOR_REQUEST& request = urb->UrbControlDescriptorRequest;
    request.Hdr.Function = URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE;
    request.Hdr.Length = length;
    request.TransferBufferLength = transferBufferLength;
    request.TransferBufferMDL = transferBufferMDL;
    request.TransferBuffer = transferBuffer;
    request.DescriptorType = descriptorType;
    request.Index = index;
    request.LanguageId = languageId;
    request.UrbLink = link;
}

inline void UsbBuildInterruptOrBulkTransferRequest(PURB urb, USHORT length, USBD_PIPE_HANDLE pipeHandle,
                                                   PVOID transferBuffer, PMDL transferBufferMDL,
                                                   ULONG transferBufferLength, ULONG transferFlags, PURB link)
{
    URB_BULK_OR_INTERRUPT_TRANSFER& transfer = urb->UrbBulkOrInterruptTransfer;
    transfer.Hdr.Function = URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER;
    transfer.Hdr.Length = length;
    transfer.PipeHandle = pipeHandle;
    transfer.TransferBufferLength = transferBufferLength;
    transfer.TransferBufferMDL = transferBufferMDL;
    transfer.TransferBuffer = transferBuffer;
    transfer.TransferFlags = transferFlags;
    transfer.UrbLink = link;
}

// The next descriptor of descriptorType (-1 any) at or after startPosition
// within the totalLength bytes at descriptorBuffer, or null. A descriptor
// whose length is 0 or runs past the end stops the search.
PUSB_COMMON_DESCRIPTOR USBD_ParseDescriptors(PVOID descriptorBuffer, ULONG totalLength, PVOID startPosition,
                                             LONG descriptorType);

// The first interface descriptor at or after startPosition within the
// configuration (wTotalLength bytes) that matches every criterion that is
// not -1, or null.
PUSB_INTERFACE_DESCRIPTOR USBD_ParseConfigurationDescriptorEx(PUSB_CONFIGURATION_DESCRIPTOR configuration,
                                                              PVOID startPosition, LONG interfaceNumber,
                                                              LONG alternateSetting, LONG interfaceClass,
                                                              LONG interfaceSubClass, LONG interfaceProtocol);

// A select-configuration URB for the listed interfaces, from non-paged pool
// (tag "USBD"; free it with ExFreePool), with one interface record per entry
// (NumberOfPipes from the descriptor, MaximumTransferSize
// USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE); each entry's Interface points at its
// record. Null when the list is empty or memory is short.
PURB USBD_CreateConfigurationRequestEx(PUSB_CONFIGURATION_DESCRIPTOR configuration,
                                       PUSBD_INTERFACE_LIST_ENTRY interfaceList);
