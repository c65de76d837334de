/*
 * Holds one builder pointer, null at first; install replaces it without deleting the former.
 */
#include "ui/values/viewtemplatebuilder.h"

namespace
{
ViewTemplateBuilder* installed = nullptr;
}

ViewTemplateBuilder* ViewTemplateBuilder::get()
{
    return installed;
}

void ViewTemplateBuilder::install(ViewTemplateBuilder* builder)
{
    installed = builder;
}
