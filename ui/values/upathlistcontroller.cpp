/*
 * Edits a path list and a string list value side by side, where the row number is the only link
 * between a path and its text. setPathList builds the strings from the paths, and after that
 * button presses arrive in updateFrom and lead to addFromDialog or removeSelected, which change
 * both lists. A change made to one list alone would shift the rows and make a later removal hit
 * the wrong path.
 */
#include "ui/values/upathlistcontroller.h"

#include "files/fnpath.h"
#include "ui/values/pathdialogservice.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/uvaluecontainer.h"

namespace
{
// The path behind an item of a path list, or null.
FPath* pathOf(FUnknown* item)
{
    // An item that is not a path gives null, which both callers test for.
    return dynamic_cast<FPath*>(unknownToCmObject(item));
}
} // namespace

UPathListController::UPathListController() : values(new UValueContainer)
{
    values->addValue(this, kAddPathTag, "addPath");
    values->addValue(this, kRemovePathTag, "removePath");
    values->addStringListValue(this, kPathListTag, "pathList");
}

UPathListController::UPathListController(const UPathListController& other)
    : FController(other), values(new UValueContainer(*other.values)), pathList(other.pathList)
{
    if (pathList)
        pathList->addRef();
    // The copied values would still report to the original controller.
    for (std::int32_t k = 0; k < values->countValues(); ++k)
        if (UValue* value = values->getValueAt(k); value && value->getTarget() == &other)
            value->setTarget(this, value->getTag(), false);
}

UPathListController::~UPathListController()
{
    if (pathList)
        pathList->release();
    values->release();
}

UValue* UPathListController::findValue(const char* name)
{
    return values->findValue(name);
}

UStringListValue* UPathListController::getPathStrings() const
{
    return dynamic_cast<UStringListValue*>(values->getValueByTag(kPathListTag));
}

void UPathListController::setPathList(UPathList* list)
{
    // Handing in the list already held does nothing, so paths changed in it from outside do not
    // reach the strings this way.
    if (list == pathList)
        return;
    if (list)
        list->addRef();
    if (pathList)
        pathList->release();
    pathList = list;
    UStringListValue* strings = getPathStrings();
    if (!strings)
        return;
    // Notification is off during the rebuild, so dependents hear of one change at the end and do
    // not see a half-filled list.
    strings->enableNotify(false);
    strings->removeAll();
    const std::int32_t count = pathList ? pathList->countPaths() : 0;
    for (std::int32_t k = 0; k < count; ++k)
    {
        String text;
        if (FPath* path = pathOf(pathList->getPathAt(k)))
            path->getFullPath(text);
        // An item without a path still adds an empty string, which keeps the later rows lined up
        // with their paths.
        strings->addString(text.text16());
    }
    strings->enableNotify(true);
    strings->changed(UValue::kChanged);
}

bool UPathListController::containsPath(const FNPath& path) const
{
    // Without a path list there is nothing to compare with, and the answer is false.
    const std::int32_t count = pathList ? pathList->countPaths() : 0;
    for (std::int32_t k = 0; k < count; ++k)
        if (FPath* held = pathOf(pathList->getPathAt(k)); held && held->isEqual(&path))
            return true;
    return false;
}

void UPathListController::addFromDialog()
{
    PathDialogService* dialogs = PathDialogService::get();
    if (!dialogs)
        return;
    PathDialogService::Request request;
    request.mode = PathDialogService::kFolder;
    // The path is made on the heap because the path list keeps a reference to it. The release at
    // the end gives up only this method's own reference, whether the path was added or not.
    auto* chosen = new FNPath(FPath::kFolder);
    // Holds the controller through the dialog, during which other code may let go of it.
    addRef();
    if (dialogs->run(request, *chosen) && !containsPath(*chosen))
    {
        String text;
        chosen->getFullPath(text);
        if (pathList)
            pathList->addPath(chosen);
        if (UStringListValue* strings = getPathStrings())
            strings->addString(text.text16());
    }
    chosen->release();
    release();
}

void UPathListController::removeSelected()
{
    UStringListValue* strings = getPathStrings();
    if (!strings)
        return;
    // The value of the string list is its selected row. It is read once, before removeAt can move
    // the selection, and serves both lists: with row 1 of A, B, C selected, B leaves the strings
    // and then the paths.
    const std::int32_t index = strings->getValue();
    // When no row could be removed, the path list stays as it is.
    if (!strings->removeAt(index))
        return;
    if (pathList)
        if (FUnknown* item = pathList->getPathAt(index))
            pathList->removePath(item);
}

void UPathListController::updateFrom(CmObject* changed, std::int32_t message)
{
    (void)message;
    auto* value = dynamic_cast<UValue*>(changed);
    // A button counts as pressed when its value is not zero, so its return to zero triggers
    // nothing.
    if (!value || value->getValue() == 0)
        return;
    switch (value->getTag())
    {
    case kAddPathTag:
        addFromDialog();
        break;
    case kRemovePathTag:
        removeSelected();
        break;
    default:
        break;
    }
}
