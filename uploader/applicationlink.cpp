/*
 * Holds one application pointer, null at first, which callers must test.
 */
#include "uploader/applicationlink.h"

namespace
{
ApplicationLink* installed = nullptr;
}

ApplicationLink* ApplicationLink::get()
{
    return installed;
}

void ApplicationLink::set(ApplicationLink* application)
{
    installed = application;
}
