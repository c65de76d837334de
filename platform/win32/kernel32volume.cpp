/*
 * Answers drive and volume questions for a system with the single drive C:, using the host's
 * file-system calls where real figures are needed. The two free-space functions share statVolume,
 * which maps a folder to a host path and asks statvfs. It hands an error back as a code, and fail
 * turns that into the last error and a FALSE result.
 */
#include "platform/win32/kernel32volume.h"

#include "platform/win32/hostpath.h"
#include "platform/win32/kernel32.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace
{
using namespace win32;

BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// The root of drive C: as a root path names it: "C:\", "C:" or "\".
bool isDriveRoot(LPCWSTR rootPath)
{
    // Tested first, since a string cannot be built from null. The match below is on the whole
    // text, so C:\Windows is not a root.
    if (!rootPath)
        return true;
    const std::u16string text(rootPath);
    return text == u"C:\\" || text == u"c:\\" || text == u"C:" || text == u"c:" || text == u"\\" ||
           text == u"/";
}

// info is filled only when the result is ERROR_SUCCESS; the callers' if relies on that being 0.
DWORD statVolume(LPCWSTR folder, struct statvfs& info)
{
    HostPath host;
    if (!folder)
        host.path = ".";
    else if (DWORD error = resolveHostPath(folder, host))
        return error;
    if (::statvfs(host.path.c_str(), &info) != 0)
        return errorFromErrno(errno, host.parentMissing);
    return ERROR_SUCCESS;
}

bool copyText(const char16_t* text, LPWSTR buffer, DWORD size)
{
    if (!buffer)
        return true;
    const std::size_t length = std::char_traits<char16_t>::length(text);
    // size counts units and must cover the terminator: HOSTFS has 6 units, so 6 is refused and 7
    // is enough.
    if (size <= length)
        return false;
    std::memcpy(buffer, text, (length + 1) * sizeof(char16_t));
    return true;
}
} // namespace

BOOL GetDiskFreeSpaceExW(LPCWSTR folder, PULARGE_INTEGER freeBytesAvailable, PULARGE_INTEGER totalBytes,
                         PULARGE_INTEGER totalFreeBytes)
{
    struct statvfs info;
    if (DWORD error = statVolume(folder, info))
        return fail(error);
    // f_bavail is what unprivileged users may still take, while f_bfree includes reserved blocks.
    // The cast comes before the multiplication to keep it in 64 bits: 2,000,000 blocks of 4096
    // bytes are 8,192,000,000 bytes.
    if (freeBytesAvailable)
        freeBytesAvailable->QuadPart = static_cast<ULONGLONG>(info.f_bavail) * info.f_frsize;
    if (totalBytes)
        totalBytes->QuadPart = static_cast<ULONGLONG>(info.f_blocks) * info.f_frsize;
    if (totalFreeBytes)
        totalFreeBytes->QuadPart = static_cast<ULONGLONG>(info.f_bfree) * info.f_frsize;
    return TRUE;
}

BOOL GetDiskFreeSpaceW(LPCWSTR rootPath, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                       DWORD* totalClusters)
{
    struct statvfs info;
    if (DWORD error = statVolume(rootPath, info))
        return fail(error);
    const auto clamp = [](unsigned long long value)
    { return static_cast<DWORD>(value > 0xFFFFFFFFull ? 0xFFFFFFFFull : value); };
    // A cluster is one sector of f_frsize bytes, so multiplying the values still gives bytes. With
    // 4096-byte blocks the clamped counts top out just under 16 TiB.
    if (sectorsPerCluster)
        *sectorsPerCluster = 1;
    if (bytesPerSector)
        *bytesPerSector = clamp(info.f_frsize);
    if (freeClusters)
        *freeClusters = clamp(info.f_bavail);
    if (totalClusters)
        *totalClusters = clamp(info.f_blocks);
    return TRUE;
}

UINT GetDriveTypeW(LPCWSTR rootPath)
{
    return isDriveRoot(rootPath) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

DWORD GetLogicalDrives()
{
    // Bit 0 is drive A, so C gives the value 4.
    return 1u << 2;
}

DWORD GetLogicalDriveStringsW(DWORD bufferLength, LPWSTR buffer)
{
    static constexpr char16_t drives[] = u"C:\\\0";
    constexpr DWORD length = 4; // "C:\" and its terminator; the final terminator is not counted
    if (!buffer || bufferLength < length + 1)
        return length + 1;
    // The literal's written null and its implicit one make 5 units in all, exactly the length + 1
    // tested above.
    std::memcpy(buffer, drives, sizeof drives);
    return length;
}

BOOL GetVolumeInformationW(LPCWSTR rootPath, LPWSTR volumeName, DWORD volumeNameSize, DWORD* serialNumber,
                           DWORD* maximumComponentLength, DWORD* fileSystemFlags, LPWSTR fileSystemName,
                           DWORD fileSystemNameSize)
{
    if (!isDriveRoot(rootPath))
        return fail(ERROR_INVALID_NAME);
    struct stat info;
    if (::stat("/", &info) != 0)
        return fail(errorFromErrno(errno));
    // The label is written before the second name is checked, so ERROR_MORE_DATA can leave an
    // empty label behind, with the numeric outputs untouched.
    if (!copyText(u"", volumeName, volumeNameSize) ||
        !copyText(u"HOSTFS", fileSystemName, fileSystemNameSize))
        return fail(ERROR_MORE_DATA);
    // Folds the upper half of the device number into the lower so that both count: 0x100000803
    // gives 0x802.
    if (serialNumber)
        *serialNumber = static_cast<DWORD>(info.st_dev ^ (info.st_dev >> 32));
    if (maximumComponentLength)
        *maximumComponentLength = 255;
    if (fileSystemFlags)
        *fileSystemFlags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
    return TRUE;
}
