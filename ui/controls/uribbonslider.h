#pragma once

// URibbonSlider: a slider that shows one frame of a film strip chosen by
// the value (a "ribbon"), with an optional handle bitmap over it. With a
// multiplier above 0 the ribbon runs through its frames that many times
// over the value's range.
//
// Threads: main thread only.

#include "ui/controls/uslider.h"

class UBitmap;
class UFilmStrip;

class URibbonSlider : public USlider
{
public:
    DECLARE_CLASS_NAMES(URibbonSlider, USlider)

    // Takes references on the ribbon and the handle (either may be null).
    URibbonSlider(const Rect& frame, std::uint32_t style, UValue* value, UFilmStrip* ribbon,
                  std::int32_t multiplier, UBitmap* handle);
    URibbonSlider(const URibbonSlider& other);
    ~URibbonSlider() override;

    CmObject* clone() const override { return new URibbonSlider(*this); }

    void drawTrack(UDrawDevice& device, const Rect& update) override;
    void drawHandle(UDrawDevice& device, const Rect& handle) override;

    // The ribbon's position (0..1) the value shows.
    [[nodiscard]] float getRibbonPosition();

private:
    UFilmStrip* ribbon = nullptr;
    UBitmap* handle = nullptr;
    std::int32_t multiplier = 0;
};
