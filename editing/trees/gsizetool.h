#pragma once

// GSizeTool: sizes an object of an editing viewer by pulling its edges
// (GSizeManipulator). The cursor tells which edge a press would pull.
//
// Main thread only.

#include "editing/trees/gtool.h"

class GSizeTool : public GTool
{
public:
    DECLARE_CLASS_NAMES(GSizeTool, GTool)

    // The size style of its manipulators (GSizeManipulator's bits).
    explicit GSizeTool(GViewer* editor = nullptr, std::uint32_t sizeStyle = 0);
    GSizeTool(const GSizeTool& other) = default;
    CmObject* clone() const override { return new GSizeTool(*this); }

    [[nodiscard]] GManipulator* createManipulator(GViewer* view, const Point& point) override;
    UCursor* getCursor(const Point& point) override;
    const char16_t* getTitle() const override;
    const char* getName() const override { return "Size Tool"; }
    UBitmap* getIcon() override;

    std::uint32_t getSizeStyle() const { return sizeStyle; }

private:
    std::uint32_t sizeStyle;
};
