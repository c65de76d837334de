/*
 * Passes a request to choose a colour to one of two process-wide hooks, the platform's dialog or
 * the own runner, as the selector's flag decides.
 */
#include "ui/graphics/ucolorselector.h"

namespace
{
ColorSelectorPlatform* installedPlatform = nullptr;
UColorSelector::OwnDialogRunner ownDialogRunner = nullptr;
} // namespace

ColorSelectorPlatform* ColorSelectorPlatform::get()
{
    return installedPlatform;
}

void ColorSelectorPlatform::install(ColorSelectorPlatform* platform)
{
    installedPlatform = platform;
}

void UColorSelector::setColor(const UColor& newColor)
{
    color.setChannels(newColor.red, newColor.green, newColor.blue);
    changed(1);
}

UColorSelector::OwnDialogRunner UColorSelector::setOwnDialogRunner(OwnDialogRunner runner)
{
    OwnDialogRunner previous = ownDialogRunner;
    ownDialogRunner = runner;
    return previous;
}

bool UColorSelector::chooseColor()
{
    // A hook that is not installed gives false, just like a cancel; neither dialog stands in for
    // the other.
    if (!usePlatformDialog)
        return ownDialogRunner && ownDialogRunner(*this);
    ColorSelectorPlatform* platform = ColorSelectorPlatform::get();
    return platform && platform->runColorDialog(*this);
}
