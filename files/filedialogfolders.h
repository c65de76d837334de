#pragma once

// The folders the file dialogs start in: per file type, the folder of the
// last file chosen of that type is remembered in the defaults group
// "Default Paths" under the key 'Default Path for ".ext" Files' (the type's
// extension); the dialog folder is the one folder object that all file
// dialogs share, which takes the remembered folder of the type in use.
//
// Main thread only, like the dialogs.

#include "base/fstring.h"

#include <cstdint>

class CmContainer;
class FNPath;

// The dialog folder, a folder path alive for the whole run. Borrowed.
FNPath& getDialogFolder();

// The key of the file type at index of the list (a container of FFileType)
// into key (8-bit, the system code page). When a folder is remembered under
// it, the dialog folder takes it and startFolder points at the dialog
// folder; otherwise startFolder is left as it was. False, nothing changed,
// without a list or a file type at that index.
bool defaultPathKey(const CmContainer* fileTypes, std::int32_t index, String& key, FNPath*& startFolder);
