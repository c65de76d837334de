#pragma once

// The platform interfaces the framework calls, provided on this host by our
// own layer. Code includes this header, not the files under win32/ alone; the
// one exception is a header that needs only the basic types and result codes,
// which includes win32/wintypes.h so as not to pull in the whole layer.

#include "platform/win32/advapi32.h"
#include "platform/win32/avrt.h"
#include "platform/win32/com.h"
#include "platform/win32/dmusic.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32file.h"
#include "platform/win32/kernel32find.h"
#include "platform/win32/kernel32locale.h"
#include "platform/win32/kernel32message.h"
#include "platform/win32/kernel32module.h"
#include "platform/win32/kernel32resource.h"
#include "platform/win32/kernel32sync.h"
#include "platform/win32/kernel32thread.h"
#include "platform/win32/kernel32time.h"
#include "platform/win32/kernel32toolhelp.h"
#include "platform/win32/kernel32volume.h"
#include "platform/win32/msvcrt.h"
#include "platform/win32/msvcrttime.h"
#include "platform/win32/ole32.h"
#include "platform/win32/oleaut32.h"
#include "platform/win32/printformat.h"
#include "platform/win32/shell32.h"
#include "platform/win32/shell32exec.h"
#include "platform/win32/shell32fileop.h"
#include "platform/win32/shelllink.h"
#include "platform/win32/shlwapi.h"
#include "platform/win32/user32.h"
#include "platform/win32/user32text.h"
#include "platform/win32/winmm.h"
#include "platform/win32/winmmmidi.h"
#include "platform/win32/wintypes.h"
