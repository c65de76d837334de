#pragma once

// The seam through which a framework window gets its native side. The
// platform half of the shell installs its factory at start-up; tests install
// one that records what the window is told. Without a factory no window can
// be shown (createPlatformWindow answers null).
//
// Threads: install before the first window is shown; main thread only.

#include "platform/win32/wintypes.h"

class IPlatformWindow;
class UWindow;

// Makes the platform window of the window, as a child of (or owned by) the
// native window parentHandle when given. One reference for the caller; null
// when the native window could not be made.
using PlatformWindowFactory = IPlatformWindow* (*)(UWindow* window, HWND parentHandle);

// Null removes the factory. Answers the one installed before.
PlatformWindowFactory setPlatformWindowFactory(PlatformWindowFactory factory);

[[nodiscard]] IPlatformWindow* createPlatformWindow(UWindow* window, HWND parentHandle);
