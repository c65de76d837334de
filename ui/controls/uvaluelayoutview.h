#pragma once

// Containers that move or resize their content by up to two values, one
// for the horizontal and one for the vertical direction, so that a
// template can animate or scroll parts of a panel by value. The values'
// normalized positions (0 at the minimum, 1 at the maximum, 0 for an empty
// range) drive the layout, which runs after the view enters or leaves a
// window and on every change of either value.
//
// UStretchView resizes its first sub-view between a minimum fraction and
// the full extent, at the edges its style names; UOffsetView shifts all its
// sub-views across the free space (at 0 the content touches the left or
// top edge, at 1 the right or bottom one; content larger than the view
// slides across it as in a scrolled view). Templates make them as the
// control classes "ustretchview" and "uoffsetview" ("xvalue", "yvalue",
// "style", and for stretching "xminpercent" and "yminpercent").
//
// Threads: main thread only; a value changed on another thread reaches the
// view at idle.

#include "ui/controls/ucontrol.h"

class UValueLayoutView : public UControl
{
public:
    DECLARE_CLASS_NAMES(UValueLayoutView, UControl)

    // Style flags of both.
    static constexpr std::uint32_t kInvertX = 0x1;
    static constexpr std::uint32_t kInvertY = 0x2;

    // Either value may be null; the view holds and follows both.
    UValueLayoutView(const Rect& frame, UValue* xValue, UValue* yValue, std::uint32_t style);
    UValueLayoutView(const UValueLayoutView& other);
    ~UValueLayoutView() override;

    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool attached(UView* parent) override;
    bool detached(UView* parent) override;
    bool isEditable() override { return false; }

    UValue* getXValue() const { return xValue; }
    UValue* getYValue() const { return yValue; }

    virtual void layout() = 0;

protected:
    // The value's position 0..1, inverted when the flag says so.
    [[nodiscard]] float position(UValue* value, std::uint32_t invertFlag) const;

    UValue* xValue = nullptr;
    UValue* yValue = nullptr;
};

class UStretchView : public UValueLayoutView
{
public:
    DECLARE_CLASS_NAMES(UStretchView, UValueLayoutView)

    // The edges that move.
    static constexpr std::uint32_t kStretchLeft = 0x10;
    static constexpr std::uint32_t kStretchTop = 0x20;
    static constexpr std::uint32_t kStretchRight = 0x40;
    static constexpr std::uint32_t kStretchBottom = 0x80;
    static constexpr std::uint32_t kStretchAll = 0xF0;

    // The minimums are fractions 0..1 of the extent; 0 takes the value's
    // minimum divided by its maximum.
    UStretchView(const Rect& frame, UValue* xValue, UValue* yValue, std::uint32_t style, float xMinimum,
                 float yMinimum);
    UStretchView(const UStretchView& other) = default;

    CmObject* clone() const override { return new UStretchView(*this); }

    // Sets the first sub-view's frame; nothing without one.
    void layout() override;

private:
    float xMinimum = 0;
    float yMinimum = 0;
};

class UOffsetView : public UValueLayoutView
{
public:
    DECLARE_CLASS_NAMES(UOffsetView, UValueLayoutView)

    UOffsetView(const Rect& frame, UValue* xValue, UValue* yValue, std::uint32_t style);
    UOffsetView(const UOffsetView& other) = default;

    CmObject* clone() const override { return new UOffsetView(*this); }

    // Moves every sub-view by the same offset.
    void layout() override;
};
