/*
 * Runs the column chooser as a modal view built from the controller's own template text, and
 * registers that function with UColumnView at start-up. The controller and wizard live for one
 * call and are released at its end.
 */
#include "ui/shell/columndialog.h"

#include "base/onetimeprocedure.h"
#include "ui/controls/ucolumnscontroller.h"
#include "ui/controls/ucolumnview.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/ustandarddialog.h"
#include "ui/shell/uwindow.h"

void runColumnDialog(UColumnList* list)
{
    if (!list)
        return;
    auto* controller = new UColumnsController(list, true);
    // The closer looks the window up when called, because none exists yet at this point.
    controller->setCloser(
        [controller]
        {
            if (UDesktop* desktop = UDesktop::get())
                if (UWindow* window = desktop->findWindowByController(controller))
                    window->closeNow();
        });
    auto* wizard = new UIWizard;
    if (wizard->loadDescriptionText(UColumnsController::kTemplateText))
    {
        UIViewBuilder builder(*wizard);
        if (UView* view = builder.buildTemplate("chooseColumnsDlg", controller))
            static_cast<void>(runModalView(view, 0, false, u"Choose Columns", controller));
    }
    // The closer captures the bare controller pointer, so it is removed before the controller's
    // reference is given up.
    controller->setCloser(nullptr);
    wizard->release();
    controller->release();
}

namespace
{
bool installColumnDialog()
{
    UColumnView::setColumnDialogRunner(runColumnDialog);
    return true;
}

OneTimeProcedure registration(true, installColumnDialog, "UColumnView column dialog", 50);
} // namespace
