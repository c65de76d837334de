/*
 * Turns a system error code into its fixed English message. FormatMessageW checks the request,
 * searches a constant table for the code, and copies the text with a line end into the caller's
 * buffer. There is no shared state that changes, so calls from several threads do not disturb each
 * other, apart from a buffer they might share. On success the last error is left alone.
 */
#include "platform/win32/kernel32message.h"

#include "platform/win32/kernel32.h"

#include <cstring>
#include <string>

namespace
{
// One row of the table; the text is a literal, so the pointer stays valid for the life of the
// program.
struct ErrorText
{
    DWORD code;
    const char16_t* text;
};

// The search compares codes one by one, so the order of rows is free, but with a duplicate code
// the first row would win. Texts are stored without a line end, which FormatMessageW appends. None
// holds a percent sign, so there are no inserts to expand.
const ErrorText errorTexts[] = {
    {ERROR_SUCCESS, u"The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, u"Access is denied."},
    {ERROR_INVALID_HANDLE, u"The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command."},
    {ERROR_INVALID_DRIVE, u"The system cannot find the drive specified."},
    {ERROR_NOT_SAME_DEVICE, u"The system cannot move the file to a different disk drive."},
    {ERROR_NO_MORE_FILES, u"There are no more files."},
    {ERROR_WRITE_PROTECT, u"The media is write protected."},
    {ERROR_WRITE_FAULT, u"The system cannot write to the specified device."},
    {ERROR_READ_FAULT, u"The system cannot read from the specified device."},
    {ERROR_GEN_FAILURE, u"A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION,
     u"The process cannot access the file because it is being used by another process."},
    {ERROR_HANDLE_EOF, u"Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, u"The request is not supported."},
    {ERROR_BAD_NETPATH, u"The network path was not found."},
    {ERROR_FILE_EXISTS, u"The file exists."},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
    {ERROR_DISK_FULL, u"There is not enough space on the disk."},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_NEGATIVE_SEEK, u"An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_DIR_NOT_EMPTY, u"The directory is not empty."},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, u"The filename or extension is too long."},
    {ERROR_MORE_DATA, u"More data is available."},
    {ERROR_NO_MORE_ITEMS, u"No more data is available."},
    {ERROR_DIRECTORY, u"The directory name is invalid."},
    {ERROR_BADDB, u"The configuration registry database is corrupt."},
    {ERROR_BADKEY, u"The configuration registry key is invalid."},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, u"The specified resource type cannot be found in the image file."},
    {ERROR_RESOURCE_NAME_NOT_FOUND, u"The specified resource name cannot be found in the image file."},
    {ERROR_FILE_READ_ONLY, u"The specified file is read only."},
};
} // namespace

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                     void*)
{
    // Only system messages into a caller's buffer are served; any other flag is refused, save the
    // one for ignoring inserts, which changes nothing here. The languages accepted are neutral
    // (0), US English (0x409) and the user default (0x400), and all get the same English text.
    if ((flags & ~FORMAT_MESSAGE_IGNORE_INSERTS) != FORMAT_MESSAGE_FROM_SYSTEM || !buffer ||
        (languageId != 0 && languageId != 0x409 && languageId != 0x400))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (const ErrorText& entry : errorTexts)
    {
        if (entry.code != messageId)
            continue;
        const std::u16string text = std::u16string(entry.text) + u"\r\n";
        // Equality fails too, since the terminator needs a place. "Access is denied." has 17
        // characters, 19 with the line end, so a size of 19 is refused and 20 is enough.
        if (size <= text.size())
        {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        // The count leaves out the terminator: 19 in that example, though 20 units were copied.
        return static_cast<DWORD>(text.size());
    }
    // A code missing from the table gets its own error, so a caller can tell it from a buffer that
    // is too small. The buffer is left untouched in both cases.
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}
