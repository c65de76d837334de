#pragma once

// The platform interfaces the framework calls, provided on this host by our
// own layer. Code includes this header, never the files under win32/ alone.

#include "platform/win32/wintypes.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/ole32.h"
#include "platform/win32/com.h"
#include "platform/win32/dmusic.h"
