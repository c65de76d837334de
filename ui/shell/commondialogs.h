#pragma once

// The platform side of the selectors: UFileSelector's requests
// (files/ufileselector.h) shown in the platform's file dialog (with the
// selector's accessory view below its own parts) or folder browser, the
// path dialogs of the views (PathDialogService) made from them, the colour
// dialog of UColorSelector (ui/graphics/ucolorselector.h) and the font
// dialog. The selectors' platforms are installed at start-up.
//
// Threads: main thread only.

#include <cstdint>
#include <string>

class UColorSelector;
class UFileSelector;
class UFont;

// Runs the dialog of the selector's mode inside a SystemDialogScope
// (winglobal.h): the folder browser for kChooseFolder, else the file
// dialog. The chosen paths are added to the selector; it hears of
// selections, folder and type changes and of the end. The file dialog opens
// in the folder of the selector's start path (or in the start folder); with
// none, or one that is gone, in the user's home folder. A path dialog of a
// view with an empty start path opens where the selector's file type was
// last chosen from.
void runFileSelector(UFileSelector& selector);

// The type filter of the file dialog for the selector's types: one entry per
// type ("Name (.ext,.ext2)" with "*.ext;*.ext2"), an entry of all
// extensions when there is more than one ("All Types: (...)"), then "Any
// Type (*.*)". Each text ends with a zero. index receives the 1-based entry
// of the selector's current type: the combined entry (or the last when
// there is none) for -1.
std::u16string buildFileFilter(const UFileSelector& selector, std::uint32_t& index);

// The platform's colour dialog, inside a SystemDialogScope, starting from
// the selector's colour and offering the custom colours of this run (first
// the standard colours; what the user adds stays for the rest of the run).
// It opens where it was left ("Location" of the defaults group
// "UColorSelector"). True when the user chose a colour, which is then set
// on the selector.
[[nodiscard]] bool runColorSelector(UColorSelector& selector);

// The platform's font dialog, inside a SystemDialogScope, starting from the
// font (face, size, style, colour). True when the user chose one, which
// then replaces the font (its colour included).
[[nodiscard]] bool runFontSelector(UFont& font);
