#pragma once

// WizardTemplateBuilder: the view template builder of the description
// layer. Views that build sub-views from a named template (an expand view's
// extension) reach it through ViewTemplateBuilder; it builds the template of
// the current wizard's description with a UIViewBuilder. It installs itself
// while the program starts (static initialisation).
//
// Threads: main thread only.

#include "ui/values/viewtemplatebuilder.h"

class WizardTemplateBuilder : public ViewTemplateBuilder
{
public:
    // Null without a current wizard, a template of that name, or when the
    // controller is not an IController.
    [[nodiscard]] UView* buildView(const char16_t* templateName, CmObject* controller) override;

    static WizardTemplateBuilder& instance();
};
