#pragma once

// GToolButton: the switch that stands for one tool (GTool) in a toolbar's
// tool group. It shows the icon of the tool's current option (else the
// tool's own) and follows its changes; a press on the button of the current
// tool, when the tool has options, opens a menu of the options instead.
//
// Main thread only.

#include "ui/controls/uiconswitch.h"

class GTool;

class GToolButton : public UIconSwitch
{
public:
    DECLARE_CLASS_NAMES(GToolButton, UIconSwitch)

    // Style bits added to the given ones.
    static constexpr std::uint32_t kButtonStyle = 0x102;

    // Takes over the caller's reference to the tool.
    GToolButton(const Rect& frame, UBitmap* strip, GTool* tool, std::uint32_t style, UValue* value);
    GToolButton(const GToolButton& other);
    GToolButton& operator=(const GToolButton&) = delete;
    ~GToolButton() override;
    CmObject* clone() const override { return new GToolButton(*this); }

    GTool* getTool() const { return tool; }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    // The options' menu on the current tool's button.
    bool onMouseDown(Point& local) override;
    // Without the skin's film strip: the scheme's button frame, pressed
    // for the current tool, with the icon or the title's first letter.
    bool drawContent(Rect& update) override;

private:
    // The icon of the current option, else the tool's.
    void followTool();

    GTool* tool; // counted
};

// The rectangle of a button of the strip: a quarter of its height; 30 by
// 30 without a strip.
Rect getToolButtonRect(UBitmap* strip);
