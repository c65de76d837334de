#pragma once

// Drives and volumes. There is one drive, C:, a fixed disk whose root is the
// host's root; its space is that of the host file system holding the path
// asked about. No other drive exists.

#include "platform/win32/kernel32file.h"

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// Volume flags of GetVolumeInformationW.
constexpr DWORD FILE_CASE_PRESERVED_NAMES = 0x2;
constexpr DWORD FILE_UNICODE_ON_DISK = 0x4;

// Space of the volume holding the folder (the current one when null); any
// out pointer may be null.
BOOL GetDiskFreeSpaceExW(LPCWSTR folder, PULARGE_INTEGER freeBytesAvailable, PULARGE_INTEGER totalBytes,
                         PULARGE_INTEGER totalFreeBytes);
// The same in clusters; counts beyond 32 bits are cut to 0xFFFFFFFF.
BOOL GetDiskFreeSpaceW(LPCWSTR rootPath, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                       DWORD* totalClusters);
// DRIVE_FIXED for the root of C: (or null, the current drive),
// DRIVE_NO_ROOT_DIR for anything else.
UINT GetDriveTypeW(LPCWSTR rootPath);
// Bit 2: drive C.
DWORD GetLogicalDrives();
// "C:\" followed by an empty text; returns the length without the final
// terminator, or the size needed when the buffer is too small.
DWORD GetLogicalDriveStringsW(DWORD bufferLength, LPWSTR buffer);
// The root of C: has no label; its serial number is derived from the host's
// device number, its file-system name is "HOSTFS".
BOOL GetVolumeInformationW(LPCWSTR rootPath, LPWSTR volumeName, DWORD volumeNameSize, DWORD* serialNumber,
                           DWORD* maximumComponentLength, DWORD* fileSystemFlags, LPWSTR fileSystemName,
                           DWORD fileSystemNameSize);
