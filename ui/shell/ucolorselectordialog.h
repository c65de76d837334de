#pragma once

// UColorSelectorDialog: the framework's own colour dialog, which a
// UColorSelector runs when it is not to use the platform's. It shows the 33
// standard colours, a brightness row ("Value") and a row for each of red,
// green and blue (each a label, a value box and a slider on 0..255), a
// preview cell, the colour as text, and "OK", "Apply" and "Cancel". "OK"
// and "Apply" set the selector's colour; "Cancel" closes without.
//
// The brightness row scales the base colour: the last colour chosen or
// typed that is not black (white while it is black), so that brightening
// black starts from white.
//
// The shell installs it as the selectors' own dialog (runOwnColorDialog).
//
// Threads: main thread only.

#include "ui/graphics/ucolor.h"
#include "ui/shell/umodaldialog.h"

class UColorCell;
class UColorCellArray;
class UColorSelector;
class UColorValue;
class UIntValue;

class UColorSelectorDialog : public UModalDialog
{
public:
    DECLARE_CLASS_NAMES(UColorSelectorDialog, UModalDialog)

    // Tags of the dialog's values and buttons.
    enum Tag : std::int32_t
    {
        kOk = 0,
        kApply = 1,
        kCancel = 2,
        kStandardColor = 3,
        kBrightness = 4,
        kChannel = 6,
        kColorText = 7,
    };

    // The selector must outlive the dialog.
    UColorSelectorDialog(const Rect& frame, UColorSelector& selector);
    UColorSelectorDialog(const UColorSelectorDialog&) = delete;
    UColorSelectorDialog& operator=(const UColorSelectorDialog&) = delete;
    ~UColorSelectorDialog() override;

    // The edits of the dialog's values and buttons (see the tags).
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // Whether "OK" or "Apply" set the selector's colour in this run.
    bool hasApplied() const { return applied; }

    // For the tests, as the user sees them.
    UIntValue* getBrightness() const { return brightness; }
    UIntValue* getChannel(std::int32_t index) const { return channels[index]; }
    UColorValue* getColorValue() const { return colorValue; }
    UColorCell* getPreview() const { return preview; }
    UColorCellArray* getStandardColors() const { return standardColors; }

private:
    void addRow(UView* content, std::int32_t row, const char16_t* title, UIntValue* value);
    void addButton(const char16_t* title, std::int32_t tag, const Rect& frame);
    // The channels and brightness from a colour, which the preview (and
    // unless it came from there, the text) shows and which becomes the
    // base colour.
    void takeColor(const UColor& color, bool fromText);
    // The colour the channel values make.
    [[nodiscard]] UColor channelColor() const;
    void showInPreview(const UColor& color, bool withText);
    void setBaseColor(const UColor& color);
    void scaleBaseColor();

    UColorSelector& selector;
    UColor baseColor;
    bool applied = false;
    UIntValue* brightness;
    UIntValue* channels[3];
    UIntValue* standardIndex;
    UColorValue* colorValue;
    UColorCellArray* standardColors = nullptr;
    UColorCell* preview = nullptr;
};

// Runs the dialog on the selector; true when the user set its colour
// ("OK", or "Apply" before closing).
[[nodiscard]] bool runOwnColorDialog(UColorSelector& selector);
