/*
 * Holds one unowned service pointer and answers modifier lookups through it, falling back to the
 * caller's default when no service is installed or it does not know the action.
 */
#include "ui/controls/editmodifierservice.h"

namespace
{
EditModifierService* installed = nullptr;
} // namespace

EditModifierService* EditModifierService::get()
{
    return installed;
}

EditModifierService* EditModifierService::install(EditModifierService* service)
{
    EditModifierService* previous = installed;
    installed = service;
    return previous;
}

std::int32_t editModifiersOf(const char* setName, const char* action, std::int32_t defaultModifiers)
{
    // Used only when findModifiers answers true.
    std::int32_t found = 0;
    if (installed && installed->findModifiers(setName, action, found))
        return found;
    return defaultModifiers;
}
