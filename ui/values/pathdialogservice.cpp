/*
 * Keeps the one installed dialog service as a plain pointer, without owning it.
 */
#include "ui/values/pathdialogservice.h"

namespace
{
PathDialogService* installed = nullptr;
}

PathDialogService* PathDialogService::get()
{
    return installed;
}

void PathDialogService::install(PathDialogService* service)
{
    installed = service;
}
