#pragma once

// The native file system's file dialogs: open one file, open several, save
// one, choose a folder, each run through a file selector (UFileSelector) and
// so through the platform's dialog that the shell installs (without one,
// nothing is chosen).
//
// Without a start folder the dialogs start in the folder remembered for the
// current file type (filedialogfolders.h); once a file is chosen, the start
// folder object (the caller's, or else the shared dialog folder) moves to the
// folder of the first chosen file, and, when the type has a remembered
// folder key, that folder is remembered for the type. A cancelled dialog
// chooses nothing and changes no remembered folder.
//
// Main thread only: the dialogs are modal.

#include "base/conststring.h"

#include <cstdint>

class CmContainer;
class CmObject;
class FFileType;
class FNPath;
class FObject;

// What a dialog may be given beyond its request: the object told what
// happens in the dialog ("FileSelector" messages) and the window that owns
// the dialog. Neither is owned.
struct FileDialogContext
{
    CmObject* listener = nullptr;
    FObject* parentWindow = nullptr;
    // Added to the selector's flags (UFileSelector::kShowNetwork, ...).
    std::uint32_t selectorFlags = 0;
};

// fileTypes is a container of FFileType (null for none); typeIndex the type
// shown first. The chosen path with a reference for the caller, or null.
[[nodiscard]] FNPath* selectFileToSave(const ConstString& title, const CmContainer* fileTypes,
                                       std::int32_t typeIndex, FNPath* startFolder,
                                       const FileDialogContext& context = {});
[[nodiscard]] FNPath* selectFileToOpen(const ConstString& title, const CmContainer* fileTypes,
                                       std::int32_t typeIndex, FNPath* startFolder,
                                       const FileDialogContext& context = {});
// Appends every chosen path to chosen (which from then on shares its items)
// and answers their number; 0 when cancelled.
std::int32_t selectFilesToOpen(const ConstString& title, CmContainer& chosen, const CmContainer* fileTypes,
                               std::int32_t typeIndex, FNPath* startFolder, const FileDialogContext& context = {});
// The same dialogs offering one type.
[[nodiscard]] FNPath* selectFileToSaveOfType(const ConstString& title, const FFileType& type, FNPath* startFolder,
                                             const FileDialogContext& context = {});
[[nodiscard]] FNPath* selectFileToOpenOfType(const ConstString& title, const FFileType& type, FNPath* startFolder,
                                             const FileDialogContext& context = {});

// Starts in startFolder, or in the file system's global default folder; the
// chosen folder, when it exists, moves the start folder object there and
// comes back with a reference for the caller. Otherwise null.
[[nodiscard]] FNPath* selectFolder(const ConstString& title, FNPath* startFolder);
