/*
 * Builds views from template names for callers that know only ViewTemplateBuilder. A static
 * initialiser installs the one instance; buildView looks up the current wizard on each call.
 */
#include "ui/description/wizardtemplatebuilder.h"

#include "base/cmobject.h"
#include "base/fstring.h"
#include "platform/win32/wintypes.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/icontroller.h"

namespace
{
[[maybe_unused]] const bool installed = []
{
    ViewTemplateBuilder::install(&WizardTemplateBuilder::instance());
    return true;
}();
} // namespace

// A function-local static is constructed on first use, so the instance exists whenever the
// installer asks for it.
WizardTemplateBuilder& WizardTemplateBuilder::instance()
{
    static WizardTemplateBuilder builder;
    return builder;
}

UView* WizardTemplateBuilder::buildView(const char16_t* templateName, CmObject* controller)
{
    UIWizard* wizard = UIWizard::current();
    if (!wizard || !templateName)
        return nullptr;
    IController* asController = nullptr;
    // A successful query adds a reference, which is released once the build is over; a null
    // controller skips the query and builds without one.
    if (controller &&
        controller->queryInterface(IController::iid, reinterpret_cast<void**>(&asController)) != S_OK)
        return nullptr;
    String name(templateName);
    UIViewBuilder builder(*wizard);
    UView* view = builder.buildTemplate(name.text8(), asController);
    if (asController)
        asController->release();
    return view;
}
