/*
 * Keeps the installed platform service as a borrowed pointer that platform controls ask for.
 */
#include "ui/controls/platformcontrolservice.h"

namespace
{
PlatformControlService* installed = nullptr;
} // namespace

PlatformControlService* PlatformControlService::get()
{
    return installed;
}

void PlatformControlService::install(PlatformControlService* service)
{
    installed = service;
}
