#pragma once

// UToolTipDisplay: a controller that offers the tip of the view under the
// mouse as a text value, "tipValue", for a template to show (an info line).
// It listens to the tool-tip collection from construction to destruction;
// while a tip view is set it depends on that view (a view that goes away
// lets it go) and listens to the controller's idle turns, at which it reads
// the tip again where the mouse has moved to, so tips that depend on the
// position follow the mouse.
//
// Threads: main thread only.

#include "base/point.h"
#include "ui/shell/itooltiplistener.h"
#include "ui/values/fcontroller.h"

class UStringValue;
class UView;

class UToolTipDisplay : public FController, public IToolTipListener
{
public:
    DECLARE_CLASS_NAMES(UToolTipDisplay, FController)

    UToolTipDisplay();
    ~UToolTipDisplay() override;
    UToolTipDisplay(const UToolTipDisplay&) = delete;
    UToolTipDisplay& operator=(const UToolTipDisplay&) = delete;

    // "tipValue" answers the tip value.
    UValue* findValue(const char* name) override;
    // "Idle": follows the mouse inside the tip view. 1; other messages 0.
    std::int32_t receiveMessage(FMessage* message) override;
    // The tip view going away (message 2) is let go.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    void tipChanged(UView* rootView, const Point& point, UView* tipView) override;
    void detach(UView* view) override;

    UStringValue* getTipValue() const { return tipValue; }
    UView* getTipView() const { return tipView; }

private:
    void listenToIdle(bool on);

    UStringValue* tipValue; // owned
    UView* tipView = nullptr;
    Point lastMouse;        // screen coordinates
    bool idleRegistered = false;
};
