#pragma once

// UBitmapScale: a bar meter of skin bitmaps. The lit picture shows up to
// the value's position in whole segments (from the bottom when vertical,
// from the left otherwise), the unlit background covers the rest (from the
// background's offset), and an optional peak value lights one segment at
// its own position. With kManipulate the user drags the bar; Shift moves
// it a tenth as fast. The lit picture's size is the drawing area.
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"

class UBitmap;

class UBitmapScale : public UControl
{
public:
    DECLARE_CLASS_NAMES(UBitmapScale, UControl)

    // Style flags.
    static constexpr std::uint32_t kVertical = 0x1;
    static constexpr std::uint32_t kManipulate = 0x2;

    // Holds both bitmaps; offset is the background's point under the
    // scale's origin. peak may be null.
    UBitmapScale(const Rect& frame, UValue* value, std::uint32_t style, UBitmap* lit, UBitmap* background,
                 const Point& offset, UValue* peak = nullptr);
    UBitmapScale(const UBitmapScale& other);
    ~UBitmapScale() override;
    CmObject* clone() const override { return new UBitmapScale(*this); }

    void setSegmentSize(std::int32_t size) { segmentSize = size > 0 ? size : 1; }
    std::int32_t getSegmentSize() const { return segmentSize; }
    UValue* getPeakValue() const { return peakValue; }
    // The lit part in view coordinates for the value's position, in whole
    // segments.
    [[nodiscard]] Rect getLitRect();
    // The peak's segment, empty without a peak above 0.
    [[nodiscard]] Rect getPeakRect();

    bool drawContent(Rect& update) override;
    bool isEditable() override { return hasStyle(kManipulate); }
    bool onMouseDown(Point& local) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "Wheel" is taken and does nothing.
    std::int32_t receiveMessage(FMessage* message) override;

private:
    // The value for a mouse position, counted from the minimum.
    std::int32_t targetAt(const Point& local, std::int32_t range);

    std::int32_t segmentSize = 1;
    UValue* peakValue = nullptr;
    UBitmap* lit = nullptr;
    UBitmap* background = nullptr;
    Point offset;
};
