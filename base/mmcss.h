#pragma once

// The binding to the multimedia class scheduler ("avrt.dll"), through which
// time-critical threads (the MIDI output and input threads) join the task
// "Pro Audio". Systems without the library run such threads on plain thread
// priorities: every operation here then does nothing and answers 0 or false.
//
// The library is loaded by the first FThread and stays while any FThread
// exists; each FThread counts as one user.

#include "platform/win32.h"

// Loads the library and finds its three entry points, or counts one more user
// when it is loaded. A failed load is remembered and not retried.
void loadMmcss();
// Drops one user; the last one unloads the library.
void unloadMmcss();
// True when all three entry points were found.
bool isMmcssAvailable();

// Leaves the registration previousTask (when given), then, when enabled,
// joins the calling thread to "Pro Audio" with critical (high true) or high
// scheduler priority. Returns the new registration, or null when not enabled
// or the scheduler is not available.
HANDLE applyMmcss(bool enabled, bool high, HANDLE previousTask);
