#pragma once

// Which thread is the main thread, the one that runs the user interface.
// Values and proxies ask it before they notify their dependents at once:
// dependents (views) are only ever called on the main thread.
//
// Until the application installs its own test, the main thread is the one
// that ran the program's static initialisers, which is the process's first
// thread.

using MainThreadTest = bool (*)();

bool isMainThread();
// Null restores the built-in test.
void setMainThreadTest(MainThreadTest test);
