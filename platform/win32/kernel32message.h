#pragma once

// The system's texts for its error codes.

#include "platform/win32/wintypes.h"

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;

// Only FORMAT_MESSAGE_FROM_SYSTEM (with or without IGNORE_INSERTS) and the
// language 0 or US English are supported; arguments are not used. Writes the
// text of the error code, ending in CR LF as the system's texts do, and
// returns its length; 0 with ERROR_MR_MID_NOT_FOUND for a code without text,
// ERROR_INSUFFICIENT_BUFFER when it does not fit, ERROR_INVALID_PARAMETER
// for other flags.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, void* arguments);
