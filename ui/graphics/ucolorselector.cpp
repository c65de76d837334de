#include "ui/graphics/ucolorselector.h"

namespace
{
ColorSelectorPlatform* installedPlatform = nullptr;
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

bool UColorSelector::chooseColor()
{
    ColorSelectorPlatform* platform = ColorSelectorPlatform::get();
    return platform && platform->runColorDialog(*this);
}
