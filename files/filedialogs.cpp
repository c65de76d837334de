/*
 * Runs the modal file and folder dialogs on a UFileSelector and hands out the chosen paths. The
 * single-file functions go through selectOneFile, and selectFilesToOpen shares runFileDialog with
 * it, which picks the start folder, runs the selector and moves the folder object afterwards. The
 * selector holds the chosen paths, so a path needs its own reference before the selector is
 * released. selectFolder stands apart: it remembers nothing per file type and accepts only a
 * folder that exists.
 */
#include "files/filedialogs.h"

#include "base/cmarray.h"
#include "base/ffiletype.h"
#include "files/filedialogfolders.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/ufileselector.h"

#include <vector>

namespace
{

std::vector<const FFileType*> typesOf(const CmContainer* fileTypes)
{
    std::vector<const FFileType*> types;
    // An item that is no FFileType becomes a null entry instead of being skipped, so that
    // typeIndex still points at the same type in the vector.
    if (fileTypes)
        for (std::int32_t i = 0; i < fileTypes->count(); ++i)
            types.push_back(dynamic_cast<const FFileType*>(fileTypes->at(i)));
    return types;
}

// Runs the selector of the mode; the chosen paths stay in it. Afterwards
// the start folder object (the given one, or the dialog folder when a
// remembered folder key was made) moves to the first chosen file's folder,
// which is remembered under the key.
std::int32_t runFileDialog(UFileSelector*& selector, std::int32_t mode, const ConstString& title,
                           const CmContainer* fileTypes, std::int32_t typeIndex, FNPath* startFolder,
                           const FileDialogContext& context)
{
    String key;
    FNPath* remembered = nullptr;
    // A given start folder short-circuits the key, so nothing is then remembered for the type.
    // keyMade can be true while remembered stays null: no folder is stored under the key yet, and
    // the first choice will store one.
    const bool keyMade = !startFolder && defaultPathKey(fileTypes, typeIndex, key, remembered);
    // The selector goes out through the reference parameter even when the dialog is cancelled; the
    // caller must release it.
    selector = new UFileSelector(mode, title, typesOf(fileTypes), typeIndex, startFolder ? startFolder : remembered);
    selector->setListener(context.listener);
    selector->setParentWindow(context.parentWindow);
    selector->setFlags(selector->getFlags() | context.selectorFlags);
    const std::int32_t chosen = selector->run();
    FNPath* first = chosen > 0 ? selector->getPath(0) : nullptr;
    FNPath* folder = startFolder ? startFolder : keyMade ? &getDialogFolder() : nullptr;
    if (!first || !folder)
        return chosen;
    folder->assign(*first);
    if (folder->ascend() && keyMade)
        static_cast<void>(folder->setDefaultPath(key.text8()));
    return chosen;
}

FNPath* selectOneFile(std::int32_t mode, const ConstString& title, const CmContainer* fileTypes,
                      std::int32_t typeIndex, FNPath* startFolder, const FileDialogContext& context)
{
    UFileSelector* selector = nullptr;
    FNPath* path = nullptr;
    // The path belongs to the selector, so the caller's reference is taken before the release
    // below; the other way round the path could be gone.
    if (runFileDialog(selector, mode, title, fileTypes, typeIndex, startFolder, context) > 0)
        if ((path = selector->getPath(0)))
            path->addRef();
    selector->release();
    return path;
}

FNPath* selectOneFileOfType(std::int32_t mode, const ConstString& title, const FFileType& type,
                            FNPath* startFolder, const FileDialogContext& context)
{
    // This container lives only for the call, which is enough because the dialog is modal and
    // typesOf copies the pointers out. Without kNotOwning its destructor could take the caller's
    // type with it.
    CmArray types(1, 1);
    types.setOwnership(CmContainer::kNotOwning);
    types.add(const_cast<FFileType*>(&type)); // not owned: the type is its definer's
    return selectOneFile(mode, title, &types, 0, startFolder, context);
}

} // namespace

FNPath* selectFileToSave(const ConstString& title, const CmContainer* fileTypes, std::int32_t typeIndex,
                         FNPath* startFolder, const FileDialogContext& context)
{
    return selectOneFile(UFileSelector::kSaveFile, title, fileTypes, typeIndex, startFolder, context);
}

FNPath* selectFileToOpen(const ConstString& title, const CmContainer* fileTypes, std::int32_t typeIndex,
                         FNPath* startFolder, const FileDialogContext& context)
{
    return selectOneFile(UFileSelector::kOpenFile, title, fileTypes, typeIndex, startFolder, context);
}

std::int32_t selectFilesToOpen(const ConstString& title, CmContainer& chosen, const CmContainer* fileTypes,
                               std::int32_t typeIndex, FNPath* startFolder, const FileDialogContext& context)
{
    UFileSelector* selector = nullptr;
    const std::int32_t count =
        runFileDialog(selector, UFileSelector::kOpenFiles, title, fileTypes, typeIndex, startFolder, context);
    // Sharing is set before the first add, so that the container holds the paths itself once the
    // selector is released.
    chosen.setOwnership(CmContainer::kSharing);
    std::int32_t added = 0;
    for (std::int32_t i = 0; i < count; ++i)
        if (FNPath* path = selector->getPath(i))
        {
            chosen.add(path);
            ++added;
        }
    selector->release();
    return added;
}

FNPath* selectFileToSaveOfType(const ConstString& title, const FFileType& type, FNPath* startFolder,
                               const FileDialogContext& context)
{
    return selectOneFileOfType(UFileSelector::kSaveFile, title, type, startFolder, context);
}

FNPath* selectFileToOpenOfType(const ConstString& title, const FFileType& type, FNPath* startFolder,
                               const FileDialogContext& context)
{
    return selectOneFileOfType(UFileSelector::kOpenFile, title, type, startFolder, context);
}

FNPath* selectFolder(const ConstString& title, FNPath* startFolder)
{
    FNFileSystem* fileSystem = FNFileSystem::instance();
    // The fallback is a reference to the global default folder itself, not a copy, so a successful
    // choice further down moves that default too.
    FNPath* start = startFolder ? startFolder : fileSystem ? &fileSystem->getGlobalDefaultFolder() : nullptr;
    auto* selector = new UFileSelector(UFileSelector::kChooseFolder, title, start);
    FNPath* folder = nullptr;
    if (selector->run() > 0)
    {
        FNPath* chosen = selector->getPath(0);
        // A chosen folder that does not exist ends like a cancelled dialog: null, with the start
        // folder unmoved. Without a file system the check cannot be made, which gives null as
        // well.
        if (chosen && fileSystem && fileSystem->folderExists(chosen))
        {
            if (start)
                start->assign(*chosen);
            folder = chosen;
            folder->addRef();
        }
    }
    selector->release();
    return folder;
}
