/*
 * Publishes a progress dialog's state as tagged values and connects template-built controls back
 * to the dialog. The constructor creates the values; viewCreated later matches controls by element
 * name and hands them over. Once forgetOwner has cleared the owner, messages answer 0 and new
 * views pass through unconnected.
 */
#include "ui/shell/progressdialogcontroller.h"

#include "ui/controls/ucontrol.h"
#include "ui/description/uielement.h"
#include "ui/shell/uprogressdialog.h"
#include "ui/values/uprogressintvalue.h"

#include <cstring>

ProgressDialogController::ProgressDialogController(UProgressDialog* owner) : owner(owner)
{
    addStringValue(nullptr, kTitleTag, "title");
    addStringValue(nullptr, kInfoTag, "info");
    addStringValue(nullptr, kTimeTag, "time");
    UValue* progress = addValueObject(new UProgressIntValue, "progress");
    progress->setTag(kProgressTag);
    UValue* steps = addValueObject(new UProgressIntValue, "stepprogress");
    steps->setTag(kStepProgressTag);
    addStringValue(nullptr, kStepTag, "step");
    addValue(owner, kAbortTag, "abort");
}

std::int32_t ProgressDialogController::receiveMessage(FMessage* message)
{
    return owner ? owner->receiveMessage(message) : 0;
}

bool ProgressDialogController::supports(const char* name)
{
    // Depends on the dialog having an abort flag at all, not on the flag's current value.
    if (name && std::strcmp(name, "canCancel") == 0)
        return owner && owner->getAbortFlag() != nullptr;
    return UValueContainer::supports(name);
}

UView* ProgressDialogController::viewCreated(UView* view, UIElement* element)
{
    // The type check is what makes the cast to UControl below valid.
    if (!owner || !view || !element || !view->isTypeOf("UControl", true))
        return view;
    auto* control = static_cast<UControl*>(view);
    const char* name = element->getName8();
    // An element without a name matches nothing.
    auto named = [name](const char* wanted) { return name && std::strcmp(name, wanted) == 0; };
    if (named("progress"))
        owner->takeProgressBar(control);
    else if (named("stepprogress"))
        owner->setStepBar(control);
    else if (named("abort"))
        owner->takeAbortButton(control);
    return view;
}
