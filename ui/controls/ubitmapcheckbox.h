#pragma once

// UBitmapCheckBox and UBitmapRadioButton: check boxes whose box is a frame
// of a bitmap of six frames of equal height, one below the other: off, off
// and pressed, off and disabled, on, on and pressed, on and disabled. The
// box is as wide as the bitmap; without a bitmap it has no size and only
// the title is drawn. Both answer the class name "UCheckBoxBase".
//
// Threads: main thread only.

#include "ui/controls/ucheckboxbase.h"

class UBitmap;

class UBitmapCheckBox : public UCheckBoxBase
{
public:
    static constexpr std::int32_t kFrameCount = 6;

    // Holds a reference on bitmap (may be null) until destruction.
    UBitmapCheckBox(const Rect& frame, UValue* value, const char16_t* title, UBitmap* bitmap);
    UBitmapCheckBox(const UBitmapCheckBox& other);
    UBitmapCheckBox& operator=(const UBitmapCheckBox&) = delete;
    ~UBitmapCheckBox() override;
    CmObject* clone() const override { return new UBitmapCheckBox(*this); }

    void drawBox(UDrawDevice& device) override;
    std::int32_t getBoxSize() override;

    // The frame of the bitmap that shows the current state.
    [[nodiscard]] std::int32_t currentFrame() const;

private:
    UBitmap* bitmap;
};

class UBitmapRadioButton : public UBitmapCheckBox
{
public:
    UBitmapRadioButton(const Rect& frame, UValue* value, const char16_t* title, UBitmap* bitmap);
    UBitmapRadioButton(const UBitmapRadioButton& other) = default;
    ~UBitmapRadioButton() override;
    CmObject* clone() const override { return new UBitmapRadioButton(*this); }
};
