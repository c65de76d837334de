#pragma once

// Saving the program's settings: the defaults file and the files that its
// save hooks write ("Port Setup", the presets). A file that cannot be
// written keeps the one saved before (files/safesave.h); the user is told
// which could not be saved and why, once: the same failure again (a
// read-only folder at every "Verify Quellbridge") stays quiet until a save
// has succeeded in between.
//
// Threads: main thread only.

// True when every file was written.
bool saveSettings();
