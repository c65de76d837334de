/*
 * Passes a key to the installed lookup; without a lookup or a key it answers null.
 */
#include "ui/description/guivaluelookup.h"

namespace
{
GuiValueLookup installedLookup = nullptr;
} // namespace

void setGuiValueLookup(GuiValueLookup lookup)
{
    installedLookup = lookup;
}

UValue* findGuiValue(const char* key, IController* controller)
{
    return installedLookup && key ? installedLookup(key, controller) : nullptr;
}
