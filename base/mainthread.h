#pragma once

// Which thread is the main thread, the one that runs the user interface and
// delivers posted messages. Values and proxies ask it before they notify
// their dependents at once (dependents, views, are only ever called on the
// main thread); requests that would wait for the main thread ask it so as
// not to wait for themselves.
//
// Until the application installs its own test, the main thread is the one
// that ran the program's static initialisers, which is the process's first
// thread.

using MainThreadTest = bool (*)();

bool isMainThread();
// Null restores the built-in test.
void setMainThreadTest(MainThreadTest test);
