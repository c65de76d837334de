/*
 * Keeps a held path and the string value that shows it in step, in both directions. Changes of the
 * two values arrive in updateFrom, which leads to applyText or browse; both pass their candidate
 * through checkPath before it is written into the held path, and updateText carries the path back
 * into the string. The controller owns one reference on the path, whether it made the path itself
 * or was given it.
 */
#include "ui/values/upathcontroller.h"

#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "ui/values/pathdialogservice.h"
#include "ui/values/ustringvalue.h"

UPathController::UPathController(FNPath* givenPath) : folder(true)
{
    makeValues();
    if (givenPath)
        setPath(givenPath);
    else
    {
        path = new FNPath(FPath::kFolder);
        updateText();
    }
}

UPathController::UPathController(bool folder) : folder(folder)
{
    makeValues();
    path = new FNPath(folder ? FPath::kFolder : FPath::kFile);
    updateText();
}

UPathController::UPathController(const UPathController& other)
    : UValueContainer(other), path(other.path), folder(other.folder), options(other.options),
      pathString(dynamic_cast<UStringValue*>(getValueByTag(kPathStringTag)))
{
    // Both controllers now hold the same path object, so an edit through one also changes the path
    // of the other.
    if (path)
        path->addRef();
    // The copied values would still report to the original controller.
    for (std::int32_t tag : {kPathStringTag, kBrowseTag})
        if (UValue* value = getValueByTag(tag); value && value->getTarget() == &other)
            value->setTarget(this, tag, false);
}

UPathController::~UPathController()
{
    if (path)
        path->release();
}

void UPathController::makeValues()
{
    pathString = static_cast<UStringValue*>(addStringValue(this, kPathStringTag, "pathString"));
    addValue(this, kBrowseTag, "browse");
}

void UPathController::setPath(FNPath* newPath)
{
    if (newPath != path)
    {
        // The new path gets its reference before the old one is released, in case the old path was
        // what kept it alive.
        if (newPath)
            newPath->addRef();
        if (path)
            path->release();
        path = newPath;
    }
    if (!path)
        return;
    folder = path->isFolder();
    updateText();
}

void UPathController::updateText()
{
    String text;
    if (path)
        path->getFullPath(text);
    // A text that already matches is not written again, which spares the string value a needless
    // change.
    if (!pathString || pathString->getTextString().equals16(text.text16()))
        return;
    pathString->setString(ConstString(text));
}

bool UPathController::checkPath(FNPath& candidate) const
{
    if (!(options & kMustExist))
        return true;
    FNFileSystem* files = FNFileSystem::instance();
    // Without a file system nothing can be confirmed, so the candidate is refused.
    return files && (folder ? files->folderExists(&candidate) : files->exists(&candidate));
}

void UPathController::applyText()
{
    if (!pathString)
        return;
    // The text goes into a temporary path first, so a refusal leaves the held path untouched.
    FNPath typed(pathString->getTextString(), folder ? FPath::kFolder : FPath::kFile);
    if (!checkPath(typed))
    {
        updateText();
        return;
    }
    if (!path)
        path = new FNPath(folder ? FPath::kFolder : FPath::kFile);
    // Assigning in place keeps the same object, so its dependents and those who borrowed it
    // through getPath stay connected.
    path->assign(typed);
    path->changed(1);
}

void UPathController::browse()
{
    // Text typed but not yet applied is taken over first, so the dialog starts from it.
    applyText();
    PathDialogService* dialogs = PathDialogService::get();
    if (!dialogs || !path)
        return;
    PathDialogService::Request request;
    request.mode = folder ? PathDialogService::kFolder : PathDialogService::kOpenFile;
    request.start = path;
    FNPath chosen(folder ? FPath::kFolder : FPath::kFile);
    // Code that runs during the dialog may drop the last outside reference; this one keeps the
    // controller alive until the members are no longer used.
    addRef();
    if (dialogs->run(request, chosen) && checkPath(chosen))
    {
        path->assign(chosen);
        updateText();
        path->changed(1);
    }
    release();
}

void UPathController::updateFrom(CmObject* changed, std::int32_t message)
{
    (void)message;
    auto* value = dynamic_cast<UValue*>(changed);
    if (!value)
        return;
    switch (value->getTag())
    {
    case kPathStringTag:
        applyText();
        // A refused text leaves applyText before its own notification, and this call still tells
        // the dependents.
        if (path)
            path->changed(1);
        break;
    case kBrowseTag:
        if (value->getValue() != 0)
            browse();
        break;
    default:
        break;
    }
}
