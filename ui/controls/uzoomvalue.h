#pragma once

// UZoomValue: the integer value (0..10000) behind a zoom factor, so that a
// slider or any control can edit the zoom like other values. The integer
// follows the square root of the zoom's place in its range, and the zoom the
// square of the integer's place in its range, so the control moves finely
// near the smallest zoom.
//
// Threads: main thread only, like the views that show it.

#include "ui/values/uintvalue.h"

class UZoomValue : public UIntValue
{
public:
    DECLARE_CMOBJECT_CLASS(UZoomValue, UIntValue)

    static constexpr std::int32_t kSteps = 10000;

    // Zoom 1.0 in the range minimum..maximum; the integer is not yet set.
    UZoomValue(double minimum = 0.0, double maximum = 1.0);
    UZoomValue(const UZoomValue& other) = default;
    CmObject* clone() const override { return new UZoomValue(*this); }

    // The zoom clamped into its range; nothing when unchanged, else the
    // integer follows and the dependents hear of it (with report as an edit
    // too). Answers whether the zoom changed.
    bool setZoom(double zoom, bool report);
    double getZoom() const { return zoom; }
    double getMinZoom() const { return minZoom; }
    double getMaxZoom() const { return maxZoom; }
    // The zoom is clamped into the new range and the integer follows,
    // without report.
    void setZoomRange(double minimum, double maximum);

    // The integer, constrained; the zoom follows.
    void setValue(std::int32_t value) override;

private:
    // Stores the zoom and the integer of its place in the range.
    void applyZoom(double clamped);

    double zoom = 1.0;
    double minZoom;
    double maxZoom;
};
