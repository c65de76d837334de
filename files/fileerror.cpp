/*
 * Translates system error codes in two separate ways: into the small set of FileError codes with
 * fixed translated texts, and into the system's own message. fileErrorFromSystem feeds
 * fileErrorText, while systemErrorSentence builds on systemErrorText and only trims its result.
 */
#include "files/fileerror.h"

#include "files/translatedtext.h"

namespace
{
const TranslatedText noError("No error occurred.");
const TranslatedText unexpectedError("An unexpected error occurred. The system's description is: ");
const TranslatedText readWriteError("A reading/writing error occurred. This disk is not working normaly.");
const TranslatedText notFoundError("The file/folder could not be found at this location.");
const TranslatedText invalidNameError("This name is too long.");
const TranslatedText diskFullError("This disk is full.");
const TranslatedText readOnlyError("This disk is read only.");
const TranslatedText notAllowedError("This operation is not allowed.");
} // namespace

std::int32_t fileErrorFromSystem(std::int32_t systemError)
{
    switch (static_cast<DWORD>(systemError))
    {
    case ERROR_SUCCESS:
        return FileError::kNone;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
        return FileError::kReadWrite;
    case ERROR_FILE_NOT_FOUND:
        return FileError::kNotFound;
    case ERROR_INVALID_NAME:
        return FileError::kInvalidName;
    case ERROR_DISK_FULL:
        return FileError::kDiskFull;
    case ERROR_FILE_READ_ONLY:
        return FileError::kReadOnly;
    case ERROR_ACCESS_DENIED:
        return FileError::kNotAllowed;
    // Many system codes end here, so kUnexpected tells nothing about the cause; a caller that
    // wants to show it has to keep the system code for systemErrorText.
    default:
        return FileError::kUnexpected;
    }
}

const char16_t* fileErrorText(std::int32_t fileError)
{
    switch (fileError)
    {
    case FileError::kNone:
        return noError.text();
    case FileError::kReadWrite:
        return readWriteError.text();
    case FileError::kNotFound:
        return notFoundError.text();
    case FileError::kInvalidName:
        return invalidNameError.text();
    case FileError::kDiskFull:
        return diskFullError.text();
    case FileError::kReadOnly:
        return readOnlyError.text();
    case FileError::kNotAllowed:
        return notAllowedError.text();
    default:
        return unexpectedError.text();
    }
}

void systemErrorText(std::int32_t systemError, String& text)
{
    if (systemError == 0)
    {
        text.assign16(noError.text());
        return;
    }
    char16_t message[512];
    // No arguments are passed for placeholders such as %1, so FORMAT_MESSAGE_IGNORE_INSERTS is
    // needed to leave them in the text. The buffer size counts characters, not bytes. A code
    // without a message, or a message too long for the buffer, returns 0 and gets the fallback
    // text below.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        static_cast<DWORD>(systemError), 0, message,
                                        sizeof message / sizeof message[0], nullptr);
    if (length == 0)
    {
        text.assign16(unexpectedError.text());
        return;
    }
    text.assign16(message, static_cast<std::int32_t>(length));
}

String systemErrorSentence(std::int32_t systemError)
{
    String text;
    systemErrorText(systemError, text);
    text.toWideString(0);
    std::int32_t length = text.length();
    // Both characters of a line end go, as do several line ends in a row: "Done.\r\n" has length 7
    // and is cut at 5. The check on length comes first, so an empty text is never indexed.
    while (length > 0 && (text.getChar16(length - 1) == u'\n' || text.getChar16(length - 1) == u'\r'))
        --length;
    text.remove(length);
    return text;
}
