#pragma once

// Opening documents with other programs. Not a Windows function: Windows
// hands a document to a program inside a command text (the parameters of
// ShellExecuteW), which a name holding quotes or spaces can change. This
// host passes the document as one argument of its own instead, and callers
// use this function in place of ShellExecuteW's "open".

#include "platform/win32/wintypes.h"

// Opens the document (a file or folder, Windows path), which must exist:
// with the desktop's handler for it ("xdg-open") when application is null,
// else with that program (a Windows path, or a bare name looked up in
// PATH). The program gets the document's host path as its one argument,
// runs without a command interpreter and is not waited for. TRUE once it
// started; FALSE with the last error: the document's error when it is
// missing, ERROR_FILE_NOT_FOUND when the program cannot be started.
BOOL ShellOpenDocumentW(LPCWSTR application, LPCWSTR document);

// Opens the existing document at the anchor (a page or mark inside it, may
// be null) with the opener as above, handed over as one "file://" URL with
// the path and the anchor escaped.
BOOL ShellOpenDocumentAtW(LPCWSTR application, LPCWSTR document, LPCWSTR anchor);

// Opens the address with the opener as above (the desktop's "xdg-open" when
// application is null), as its one argument. Only web ("http://",
// "https://"), mail ("mailto:") and file ("file://") addresses are opened;
// others, and addresses holding control characters, fail with
// ERROR_INVALID_PARAMETER.
BOOL ShellOpenUrlW(LPCWSTR application, LPCWSTR url);
