#pragma once

// URegionView: one area of a region set (URegionSet). Its frame is where
// the area lies in the window and moves with the window's edges by its
// attachment; it holds the area's region (in the coordinates of the
// bitmap it came from) and draws nothing.
//
// Threads: main thread only.

#include "ui/values/uview.h"

class URegion;

class URegionView : public UView
{
public:
    DECLARE_CLASS_NAMES(URegionView, UView)

    // Takes over the caller's reference to region; the frame is the
    // region's extent (the bitmap's rectangle it was cut from, else its
    // bounding box).
    explicit URegionView(URegion* region);
    // A copy holds a reference of its own on the same region.
    URegionView(const URegionView& other);
    ~URegionView() override;

    CmObject* clone() const override { return new URegionView(*this); }
    bool draw(Rect&) override { return true; }

    URegion* getRegion() const { return region; }

private:
    URegion* region;
};
