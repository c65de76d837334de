#pragma once

// GSelectTool: selects objects of an editing viewer. A press on an object
// selects it (Ctrl toggles, Shift toggles without a drag), a drag from a
// selected object drags the selection, a double-click opens the object
// ("Edit"/"Open"), and a press on empty space draws a rubber band
// (GSelectManipulator) that selects what it covers.
//
// Main thread only.

#include "editing/trees/gtool.h"

class GSelectTool : public GTool
{
public:
    DECLARE_CLASS_NAMES(GSelectTool, GTool)

    // With palette its options open as a palette.
    explicit GSelectTool(GViewer* editor = nullptr, bool palette = false);
    GSelectTool(const GSelectTool& other) = default;
    CmObject* clone() const override { return new GSelectTool(*this); }

    [[nodiscard]] GManipulator* createManipulator(GViewer* view, const Point& point) override;
    const char16_t* getTitle() const override;
    const char* getName() const override { return "Select Tool"; }
    UBitmap* getIcon() override;

    // Makes the object selected (the only one when exclusive).
    virtual void selectObject(CmObject* object, bool exclusive);

private:
    void selectIn(GViewer* view, CmObject* object, bool exclusive);
    void toggleIn(GViewer* view, CmObject* object);
    // A press on an object with Ctrl (toggle) or another modifier.
    GManipulator* clickObject(GViewer* view, CmObject* object, bool toggle);
    // Drags the viewer's selection (the platform's drag loop).
    void startDragMove(GViewer* view);
};
