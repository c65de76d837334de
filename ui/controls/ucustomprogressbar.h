#pragma once

// UCustomProgressBar: a progress bar drawn by the scheme. It shows its
// value's position in its range as a filled part with the percentage
// written over it; a value with an empty range, or a disabled one, shows
// an empty bar without text. In busy mode (kBusy) a segment sweeps along
// the bar instead (ProgressBarAnimation), for work of unknown length.
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"

#include <memory>

class ProgressBarAnimation;

class UCustomProgressBar : public UControl
{
public:
    DECLARE_CLASS_NAMES(UCustomProgressBar, UControl)

    // Style bits.
    // A sunken 2-pixel frame inside the view around the bar.
    static constexpr std::uint32_t kFramed = 0x1;
    static constexpr std::uint32_t kNoPercentage = 0x2;
    static constexpr std::uint32_t kBusy = 0x4;

    // value null: a UProgressIntValue of its own.
    UCustomProgressBar(const Rect& frame, UValue* value, std::uint32_t style);
    // The copy animates on its own when busy.
    UCustomProgressBar(const UCustomProgressBar& other);
    UCustomProgressBar& operator=(const UCustomProgressBar&) = delete;
    ~UCustomProgressBar() override;

    CmObject* clone() const override { return new UCustomProgressBar(*this); }

    // Starts or stops the animation to match kBusy, fits the bounds to
    // kFramed and redraws.
    void setStyleFlags(std::uint32_t flags) override;
    void resetBounds() override;
    bool drawBackground(Rect& update) override;
    bool drawContent(Rect& update) override;

    // Null unless busy.
    ProgressBarAnimation* getAnimation() const { return animation.get(); }

private:
    void matchAnimation();

    std::unique_ptr<ProgressBarAnimation> animation;
};
