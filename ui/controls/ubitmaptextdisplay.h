#pragma once

// UBitmapTextDisplay: a text display that draws its value's text with a
// skin's bitmap font instead of a system font, over the whole frame (no
// border or title areas); the suffix follows the text after a blank, and
// "fit-string" cuts the middle of a text too wide. Templates make it from a
// "bitmaptext" element whose "bitmapfont" the description has (a plain text
// display without it).
//
// UBitmapRotateTextDisplay draws the same text turned by a quarter turn
// either way or a half turn, from an image rendered when the view first
// enters a window (of the size the view has then) and again on every
// change of the value.
//
// Threads: main thread only.

#include "ui/controls/utextdisplay.h"

class UBitmapFont;
class UDIBitmap;

class UBitmapTextDisplay : public UTextDisplay
{
public:
    DECLARE_CLASS_NAMES(UBitmapTextDisplay, UTextDisplay)

    // Holds the font (may be null: nothing is drawn). Without a value the
    // display's text value takes the title as its text.
    UBitmapTextDisplay(const Rect& frame, std::uint32_t style, UValue* value, UBitmapFont* font,
                       const char16_t* title, std::int32_t displayWidth = -1);
    UBitmapTextDisplay(const UBitmapTextDisplay& other);
    ~UBitmapTextDisplay() override;
    CmObject* clone() const override { return new UBitmapTextDisplay(*this); }

    bool drawContent(Rect& update) override;
    // The text's extent in the font plus the margins.
    void sizeToFit(std::int32_t marginX, std::int32_t marginY) override;
    // The whole frame.
    void resetBounds() override;

    // The text (with the suffix) in the rectangle.
    virtual void drawBitmapText(UDrawDevice& device, const Rect& rect);
    // Cuts the middle of a text wider than the rectangle; false for texts
    // of fewer than 8 characters, which stay as they are.
    virtual bool abbreviateBitmapText(String& text, const Rect& rect);
    // Announces change 1 when the font changes.
    virtual void setBitmapFont(UBitmapFont* font);
    UBitmapFont* getBitmapFont() const { return bitmapFont; }

    // The text drawn: the value's, with the suffix after a blank.
    void getShownText(String& out);

private:
    UBitmapFont* bitmapFont = nullptr;
};

class UBitmapRotateTextDisplay : public UBitmapTextDisplay
{
public:
    DECLARE_CLASS_NAMES(UBitmapRotateTextDisplay, UBitmapTextDisplay)

    // Style bits of the turn (beside the text display's).
    static constexpr std::uint32_t kRotate90 = 0x8000;
    static constexpr std::uint32_t kRotate180 = 0x10000;
    static constexpr std::uint32_t kRotate270 = 0x20000;
    static constexpr std::uint32_t kRotate360 = 0x40000;
    static constexpr std::uint32_t kRotateMask = kRotate90 | kRotate180 | kRotate270 | kRotate360;
    // The turned image is opaque (alpha 255) instead of carrying no alpha.
    static constexpr std::uint32_t kOpaqueImage = 0x80000;

    using UBitmapTextDisplay::UBitmapTextDisplay;
    UBitmapRotateTextDisplay(const UBitmapRotateTextDisplay& other);
    ~UBitmapRotateTextDisplay() override;
    CmObject* clone() const override { return new UBitmapRotateTextDisplay(*this); }

    // The turned text, or null before the view first entered a window.
    UDIBitmap* getRotatedImage() const { return rotated; }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool drawContent(Rect& update) override;
    bool attached(UView* parent) override;

private:
    // Draws the text upright and turns it into the image.
    void render();

    UDIBitmap* rotated = nullptr;
};
