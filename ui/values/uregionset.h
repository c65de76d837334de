#pragma once

// URegionSet: a window shape made of areas cut out of the window: each
// area is a region of a bitmap's pixels (those that are not its mask
// colour); the bitmap's mask pixels are cut. The areas keep their place
// relative to the window's edges by their attachment flags (right and
// bottom: they follow those edges), so the outline is laid out again for
// the window's size each time it is applied.
//
// Reference counted (starts at 1); the container view that holds the areas
// goes with the set.
//
// Threads: the count is interlocked; everything else runs on the main
// thread.

#include "base/point.h"
#include "ui/graphics/iwindowshape.h"

#include <cstdint>

class URegion;
class UView;

class URegionSet final : public IWindowShape
{
public:
    URegionSet();
    URegionSet(const URegionSet&) = delete;
    URegionSet& operator=(const URegionSet&) = delete;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override;
    std::uint32_t release() override;
    // Lays the areas out for the window's size and gives the native window
    // its whole rectangle minus every area's cut-out pixels.
    void applyToWindow(ShapedWindow* window) override;
    void windowResized(ShapedWindow* window) override { applyToWindow(window); }

    // Adds an area (taking over the caller's reference to region) with
    // attachment flags (UView's kAttach... bits: with kAttachRight it is
    // placed at the right edge, with kAttachBottom at the bottom edge), then
    // moved by offset when one is given.
    void addArea(URegion* region, std::uint32_t flags, const Point* offset);
    // The view that holds the areas (URegionView), laid out for the size
    // of the window last applied to.
    UView& getContainer() const { return *container; }

private:
    ~URegionSet();

    volatile std::int32_t refCount = 1;
    UView* container;
};
