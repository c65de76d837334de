#pragma once

// What the native file system does through the desktop shell: shell links
// (shortcuts), opening a file with the program the desktop has for it or a
// given one, showing an item in the file browser, and the number of the
// storage device behind a path.
//
// On this host shell links are symbolic links whose names end in ".lnk"
// (platform/win32/shelllink.h); files and folders open through the
// desktop's "xdg-open", and a path reaches a program as an argument of its
// own, never inside a command text. Main thread; nothing here shows a
// message.

#include "base/fstring.h"

class FNPath;

// Makes a shell link to target at location: the link's name is location's
// name with ".lnk" appended, made unique beside existing items. False when
// the link cannot be written.
bool createShellLink(const FNPath& target, const FNPath& location);

// Opens the file with the desktop's program for it, or with application
// (a program path or name) when given. True once the program started.
bool shellOpenFile(const char16_t* application, const FNPath& path);

// Shows the item in the desktop's file browser: the folder that holds a
// file, or the folder itself. False when the item does not exist or no
// browser starts.
bool revealInShell(const FNPath& path);

// The decimal number of the storage device holding the path's volume. On
// this host there are no device objects, so it answers false.
bool getStorageDeviceNumber(const FNPath& path, String& number);
