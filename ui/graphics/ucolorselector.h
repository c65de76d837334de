#pragma once

// UColorSelector: the model of choosing a colour. It holds the colour (black
// unless given) and lets the user choose another, in the platform's colour
// dialog (ColorSelectorPlatform) or in the framework's own (the own dialog
// runner); the application shell installs both. setColor tells the
// selector's dependents (change 1).
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "ui/graphics/ucolor.h"

#include <cstdint>

class UColorSelector;

// The platform's colour dialog for a selector: true when the user chose a
// colour, which the dialog has set on the selector.
class ColorSelectorPlatform
{
public:
    [[nodiscard]] virtual bool runColorDialog(UColorSelector& selector) = 0;

    // The installed one (not owned), or null; install(nullptr) removes it.
    static ColorSelectorPlatform* get();
    static void install(ColorSelectorPlatform* platform);

protected:
    ~ColorSelectorPlatform() = default;
};

class UColorSelector : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UColorSelector, CmObject)

    explicit UColorSelector(bool usePlatformDialog) : usePlatformDialog(usePlatformDialog) {}
    UColorSelector(const UColor& color, bool usePlatformDialog) : color(color), usePlatformDialog(usePlatformDialog)
    {
    }
    UColorSelector(const UColorSelector& other)
        : CmObject(), color(other.color), usePlatformDialog(other.usePlatformDialog)
    {
    }
    UColorSelector& operator=(const UColorSelector&) = delete;
    CmObject* clone() const override { return new UColorSelector(*this); }

    const UColor& getColor() const { return color; }
    // Copies the channels and tells the dependents (change 1).
    void setColor(const UColor& newColor);
    bool usesPlatformDialog() const { return usePlatformDialog; }

    // Lets the user choose in the platform's dialog or the own one; true
    // when a colour was chosen (set on the selector), false when the user
    // cancelled or the dialog is not installed.
    [[nodiscard]] bool chooseColor();

    // Runs the own dialog on a selector: true when the user set its colour.
    using OwnDialogRunner = bool (*)(UColorSelector& selector);
    // Null removes it; answers the one installed before.
    static OwnDialogRunner setOwnDialogRunner(OwnDialogRunner runner);

private:
    UColor color;
    bool usePlatformDialog;
};
