/*
 * Keeps one process-wide pointer to the installed implementation; install replaces it without
 * taking ownership.
 */
#include "base/attributeaccess.h"

namespace
{
AttributeAccess* installedAccess = nullptr;
} // namespace

AttributeAccess* AttributeAccess::getInstance()
{
    return installedAccess;
}

void AttributeAccess::install(AttributeAccess* access)
{
    installedAccess = access;
}
