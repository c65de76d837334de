#pragma once

// The platform side of the file selectors: UFileSelector's requests
// (files/ufileselector.h) shown in the platform's file dialog or folder
// browser, and the path dialogs of the views (PathDialogService) made from
// them. Both are installed at start-up.
//
// Threads: main thread only.

#include <cstdint>
#include <string>

class UFileSelector;

// Runs the dialog of the selector's mode inside a SystemDialogScope
// (winglobal.h): the folder browser for kChooseFolder, else the file
// dialog. The chosen paths are added to the selector; it hears of
// selections, folder and type changes and of the end.
void runFileSelector(UFileSelector& selector);

// The type filter of the file dialog for the selector's types: one entry per
// type ("Name (.ext,.ext2)" with "*.ext;*.ext2"), an entry of all
// extensions when there is more than one ("All Types: (...)"), then "Any
// Type (*.*)". Each text ends with a zero. index receives the 1-based entry
// of the selector's current type: the combined entry (or the last when
// there is none) for -1.
std::u16string buildFileFilter(const UFileSelector& selector, std::uint32_t& index);
