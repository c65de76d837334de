#pragma once

// UScale: maps numbered items (the rows or columns of a grid) to pixel
// positions and back. Every item has the default size unless it has a size
// of its own; items are numbered from 1, and an item's position is the sum
// of the sizes of the items up to it. With kZoomed every size and position
// is multiplied by the zoom, which lives in a UZoomValue so that a control
// can edit it; the scale is that value's target and hears its changes.
//
// Threads: main thread only, like the views that use it.

#include "base/cmobject.h"

#include <cstdint>
#include <utility>
#include <vector>

class UZoomValue;

class UScale : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UScale, CmObject)

    static constexpr std::int32_t kDefaultSize = 20;
    // Sizes and positions are multiplied by the zoom.
    static constexpr std::uint32_t kZoomed = 0x2;
    // The zoom changed since the last delivered change.
    static constexpr std::uint32_t kZoomChanged = 0x4;

    UScale(double zoom = 1.0, double minZoom = 0.0, double maxZoom = 1.0);
    ~UScale() override;
    UScale(const UScale&) = delete;
    UScale& operator=(const UScale&) = delete;

    void setZoom(double zoom);
    double getZoom() const;
    // Borrowed; it lives as long as the scale.
    UZoomValue* getZoomValue() const { return zoomValue; }
    // Ignored unless minimum < maximum; the zoom is clamped into the range.
    void setZoomRange(double minimum, double maximum);
    double getMaxZoom() const;
    double getMinZoom() const;

    std::int32_t sizeCount() const { return static_cast<std::int32_t>(sizes.size()); }
    void setDefaultSize(std::int32_t size);
    // Zoomed with kZoomed.
    std::int32_t getDefaultSize() const;
    // A new key inserts an item before every item with a larger key, which
    // move up by one; an existing key changes that item's size.
    void setItemSize(std::int32_t key, std::int32_t size);
    // Every item after it moves down by one.
    void removeItem(std::int32_t key);
    void clearSizes();
    // The size of the entry at that index (not the item number); 0 outside.
    std::int32_t sizeAt(std::int32_t index) const;

    // The sum of the sizes of items 1..n. Always true.
    bool positionOf(std::int32_t n, std::int32_t& out) const;
    std::int32_t getPosition(std::int32_t n) const;
    // The number of whole items before the pixel; false when the pixel lies
    // beyond the last item with a size of its own (the count then assumes
    // default sizes from there).
    bool indexAt(std::int32_t pixel, std::int32_t& out) const;

    std::int32_t zoomed(double value) const;
    std::int32_t zoomed(std::int32_t value) const;
    std::int32_t unzoom(double value) const;
    std::int32_t unzoom(std::int32_t value) const;

    void setNotify(bool on) { notify = on; }
    void setTarget(CmObject* object) { target = object; }
    std::uint32_t getFlags() const { return flags; }
    void setFlags(std::uint32_t value) { flags = value; }

    bool isEqual(const CmObject* other) const override;
    // A change of the zoom value announces a change of the scale.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // The zoom value's "BeginEdit" and "EndEdit" go to the target with the
    // scale as "Scale".
    std::int32_t receiveMessage(FMessage* message) override;
    void afterUpdate() override { flags &= ~kZoomChanged; }

private:
    std::int32_t scaled(std::int32_t value) const;

    // (item number, size), sorted by item number.
    std::vector<std::pair<std::int32_t, std::int32_t>> sizes;
    bool notify = false;
    std::int32_t defaultSize = kDefaultSize;
    UZoomValue* zoomValue;
    CmObject* target = nullptr;
    std::uint32_t flags = 0;
};
