#pragma once

// The drawing tools of an editing viewer. GDrawTool hands every pointer
// move to the viewer, which draws as the pointer moves (GDirectManipulator),
// with the cross-hair by default. GLineTool draws a line from the press
// point (GLineManipulator) that the viewer gets as
// "Edit"/"LineManipulation".
//
// Main thread only.

#include "editing/trees/gtool.h"

class GDrawTool : public GTool
{
public:
    DECLARE_CLASS_NAMES(GDrawTool, GTool)

    explicit GDrawTool(GViewer* editor = nullptr);
    GDrawTool(const GDrawTool& other) = default;
    CmObject* clone() const override { return new GDrawTool(*this); }

    [[nodiscard]] GManipulator* createManipulator(GViewer* view, const Point& point) override;
    UCursor* getCursor(const Point& point) override;
    const char16_t* getTitle() const override;
    const char* getName() const override { return "Draw Tool"; }
    UBitmap* getIcon() override;
};

class GLineTool : public GTool
{
public:
    DECLARE_CLASS_NAMES(GLineTool, GTool)

    explicit GLineTool(GViewer* editor = nullptr) : GTool(editor) {}
    GLineTool(const GLineTool& other) = default;
    CmObject* clone() const override { return new GLineTool(*this); }

    [[nodiscard]] GManipulator* createManipulator(GViewer* view, const Point& point) override;
    UCursor* getCursor(const Point& point) override;
    const char16_t* getTitle() const override;
    const char* getName() const override { return "Curve Tool"; }
    UBitmap* getIcon() override;
};

// The bitmap resource of the application's UI description with the name;
// null when there is none. Borrowed.
UBitmap* toolResourceBitmap(const char* name);
