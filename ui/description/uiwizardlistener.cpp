/*
 * Joins through instance(), which may create the wizard, but leaves through existingInstance(),
 * which does not.
 */
#include "ui/description/uiwizardlistener.h"

#include "ui/description/uiwizard.h"

UIWizardListener::UIWizardListener()
{
    UIWizard::instance()->addListener(this);
}

UIWizardListener::~UIWizardListener()
{
    if (UIWizard* wizard = UIWizard::existingInstance())
        wizard->removeListener(this);
}
