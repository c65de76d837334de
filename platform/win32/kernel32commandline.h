#pragma once

// The program's command line as one text, as programs of the platform read
// it: the program path in Windows form and in quotation marks, then each
// argument after a blank, in quotation marks when it holds a blank or is
// empty. An argument that is an absolute host path ("/...") is given in
// Windows form, as the platform's file functions name files; other
// arguments stand as they were given. Built once, from the host's record of
// the process's arguments.

#include "platform/win32/wintypes.h"

LPWSTR GetCommandLineW();
