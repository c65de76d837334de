/*
 * Carries a dialog request from the caller to the installed platform and brings the chosen paths
 * back. run settles a start folder and passes the selector to runDialog; meanwhile the platform
 * calls back into the same object, where addPath and selectFileType change its state and the
 * notify methods send messages through tell. The folder to remember is taken after runDialog
 * returns, because it comes from the paths added meanwhile. Those paths stay with the selector
 * until it is destroyed, so a second run adds to them.
 */
#include "files/ufileselector.h"

#include "base/cmstring.h"
#include "base/fmessage.h"
#include "files/filedialogfolders.h"
#include "files/fnpath.h"

#include <algorithm>

const TranslatedText replaceQuestion("Do you want to replace ");
const TranslatedText allFileTypes("All File Types");

namespace
{
FileSelectorPlatform* installedPlatform = nullptr;
} // namespace

FileSelectorPlatform* FileSelectorPlatform::get()
{
    return installedPlatform;
}

void FileSelectorPlatform::install(FileSelectorPlatform* platform)
{
    installedPlatform = platform;
}

UFileSelector::UFileSelector(std::int32_t mode, const ConstString& title,
                             const std::vector<const FFileType*>& types, std::int32_t typeIndex,
                             FNPath* startPath)
    : mode(mode), title(title), fileTypes(0, 10), currentType(typeIndex), startPath(startPath)
{
    fileTypes.setOwnership(CmContainer::kOwning);
    // Null entries are skipped and later types move up: from {A, null, B}, B gets index 1.
    // typeIndex therefore counts in the list without the nulls.
    for (const FFileType* type : types)
        if (type)
            fileTypes.add(new FFileType(*type));
}

UFileSelector::UFileSelector(std::int32_t mode, const ConstString& title, const FFileType& type,
                             FNPath* startPath)
    : UFileSelector(mode, title, std::vector<const FFileType*>{&type}, 0, startPath)
{
}

UFileSelector::UFileSelector(std::int32_t mode, const ConstString& title, FNPath* startPath)
    : UFileSelector(mode, title, std::vector<const FFileType*>{}, 0, startPath)
{
}

UFileSelector::UFileSelector(const UFileSelector& other)
    : CmObject(other), IFileSelectorNotify(other), mode(other.mode), title(other.title),
      fileTypes(other.fileTypes), currentType(other.currentType), startPath(other.startPath),
      listener(other.listener), parentWindow(other.parentWindow), accessoryView(other.accessoryView),
      flags(other.flags)
{
    // The paths are cloned because both destructors release what their own list holds. The start
    // path, listener and views are not owned, so both selectors point to the same ones.
    for (FPath* path : other.paths)
        paths.push_back(static_cast<FPath*>(path->clone()));
}

UFileSelector::~UFileSelector()
{
    for (FPath* path : paths)
        path->release();
}

const FFileType* UFileSelector::getFileType(std::int32_t index) const
{
    return dynamic_cast<const FFileType*>(fileTypes.at(index));
}

bool UFileSelector::selectFileType(std::int32_t index)
{
    if (index >= countFileTypes())
        return false;
    currentType = index;
    return true;
}

FNPath* UFileSelector::getPath(std::int32_t index) const
{
    if (index < 0 || index >= countPaths())
        return nullptr;
    return dynamic_cast<FNPath*>(paths[static_cast<std::size_t>(index)]);
}

void UFileSelector::addPath(FPath* path)
{
    if (!path)
        return;
    // upper_bound finds the place behind any equal path, so a duplicate is kept and follows the
    // earlier one. Adding b to a, c gives a, b, c.
    const auto at = std::upper_bound(paths.begin(), paths.end(), path,
                                     [](const FPath* a, const FPath* b) { return a->compare(b) < 0; });
    paths.insert(at, path);
}

std::int32_t UFileSelector::run()
{
    // The folder remembered for the type, when the caller named no start.
    String key;
    if (!startPath)
    {
        // The key stays empty when the caller named a start path or the type has no extension; an
        // empty key also keeps the folder from being stored below.
        const FFileType* type = getFileType(currentType);
        FNPath* remembered = nullptr;
        // A type without extension has no folder of its own.
        if (type && !type->getExtension().isEmpty() &&
            defaultPathKey(&fileTypes, currentType, key, remembered))
            startPath = remembered;
        else
            key.assign("");
    }
    // Paths from an earlier run are still in the list, so growth, not a count above zero, shows
    // that this dialog chose something.
    const std::int32_t before = countPaths();
    if (FileSelectorPlatform* platform = FileSelectorPlatform::get())
        platform->runDialog(*this);
    if ((mode == kOpenFile || mode == kOpenFiles) && !key.isEmpty() && countPaths() > before)
        if (FNPath* first = getPath(0))
        {
            // The copy is shortened to its folder; the selected path must keep its file name.
            FNPath folder(*first);
            if (folder.ascend())
                folder.setDefaultPath(key.text8());
        }
    return countPaths();
}

void UFileSelector::tell(const char* type, const char* key, CmObject* object)
{
    if (!listener)
        return;
    // The message and its type text are locals, gone once the listener has returned.
    FMessage message("FileSelector");
    CmString typeText(type);
    message.setObject("Type", &typeText, false);
    if (key)
        message.setObject(key, object, false);
    listener->receiveMessage(&message);
}

void UFileSelector::newSelectedPath(FNPath* path)
{
    tell("NewSelectedPath", "SelectedPath", path);
}

void UFileSelector::newSelectedFolder(FNPath* path)
{
    tell("NewSelectedFolder", "FolderPath", path);
}

void UFileSelector::newFileType(const FFileType* type)
{
    if (!listener)
        return;
    // The message needs an object that is not const, hence the copy; a null type is sent as a
    // default FFileType.
    FFileType copy(type ? *type : FFileType());
    tell("NewFileType", "FileType", &copy);
}

void UFileSelector::finished(bool confirmed)
{
    // With nothing selected getPath gives null, and "SelectedPath" is then set with a null object.
    if (confirmed)
        tell("OkClicked", "SelectedPath", getPath(0));
    else
        tell("kCancelClicked", nullptr, nullptr);
}
