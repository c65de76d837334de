#pragma once

// GSelectManipulator: the rubber-band gesture of the select tool. A band
// is drawn from the press point while the mouse moves; at the end the
// objects the viewer finds inside it are added to the selection, or
// toggled in it when Ctrl is held. Escape cancels.
//
// Main thread only.

#include "editing/trees/gmanipulator.h"

class URubberBand;

class GSelectManipulator : public GManipulator
{
public:
    DECLARE_CLASS_NAMES(GSelectManipulator, GManipulator)

    GSelectManipulator(GViewer* view, const Point& point);
    GSelectManipulator(const GSelectManipulator& other);
    ~GSelectManipulator() override;
    CmObject* clone() const override { return new GSelectManipulator(*this); }

    bool track() override;
    bool perform() override;
    virtual void getBandRect(Rect& out) const;

private:
    URubberBand* band; // counted
};
