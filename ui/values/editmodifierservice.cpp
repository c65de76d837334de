/*
 * Keeps the installed service and looks up modifier keys through it, with the caller's default as
 * the fallback; the reset click is decided on that result.
 */
#include "ui/values/editmodifierservice.h"

#include "ui/values/uvalue.h"
#include "ui/values/uview.h"
#include "ui/values/viewdesktop.h"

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
    std::int32_t found = 0;
    if (installed && installed->findModifiers(setName, action, found))
        return found;
    return defaultModifiers;
}

bool resetToDefaultOnClick(UValue& value)
{
    const std::int32_t keys = editModifiersOf(kControlsModifierSet, kResetToDefaultAction, kResetToDefaultKeys);
    ViewDesktop& desktop = ViewDesktop::get();
    // The keys must match exactly: with 4 assigned, 4 passes and 5 (Shift added) does not. Zero is
    // refused first because a click without modifiers would equal it.
    if (keys == 0 || desktop.getLastMouseButton() != UView::kLeftButton || desktop.getModifiers() != keys)
        return false;
    return value.resetToDefault();
}
