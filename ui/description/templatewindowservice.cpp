/*
 * Holds the one installed service pointer, which get answers as null until install sets it.
 */
#include "ui/description/templatewindowservice.h"

namespace
{
TemplateWindowService* installedService = nullptr;
} // namespace

TemplateWindowService* TemplateWindowService::get()
{
    return installedService;
}

void TemplateWindowService::install(TemplateWindowService* service)
{
    installedService = service;
}
