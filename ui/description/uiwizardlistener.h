#pragma once

// UIWizardListener: embedded in objects that keep what they took from the
// application's description (skin bitmaps, custom images, bitmap fonts);
// told after the description was reloaded, so that they take it again.
// A listener registers with the application's wizard when it is made
// (creating the wizard if needed) and leaves it when it goes, as long as
// that wizard still exists. Main thread only.

class UIWizardListener
{
public:
    UIWizardListener();
    virtual ~UIWizardListener();
    UIWizardListener(const UIWizardListener&) = delete;
    UIWizardListener& operator=(const UIWizardListener&) = delete;

    virtual void descriptionReloaded() = 0;
};
