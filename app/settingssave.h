#pragma once

// Saving the program's settings: the defaults file and the files that its
// save hooks write ("Port Setup", the presets). A file that cannot be
// written keeps the one saved before (files/safesave.h); the user is told
// which could not be saved and why, once: the same failure again (a
// read-only folder at every "Verify Quellbridge") stays quiet until a save
// has succeeded in between. Without a settings folder (it could not be
// made, files/standardfolders.h) the user is told so at the start, and
// nothing is saved.
//
// Threads: main thread only.

// True when every file was written; false, without a word, when there is
// no settings folder.
bool saveSettings();

// At the start: when the settings folder could not be made, tells the user
// which folder and why, and that the program runs without saving its
// settings. True when it told.
bool tellSettingsFolderProblem();
