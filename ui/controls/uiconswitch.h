#pragma once

// UIconSwitch: a bitmap switch with an icon centred over its strip (moved
// by the icon offset), drawn greyed while the value is disabled.
//
// Threads: main thread only.

#include "ui/controls/uswitch.h"

class UIconSwitch : public USwitch
{
public:
    DECLARE_CLASS_NAMES(UIconSwitch, USwitch)

    // Takes references on the strip and the icon (either may be null).
    UIconSwitch(const Rect& frame, UBitmap* strip, UBitmap* icon, std::uint32_t style, UValue* value);
    UIconSwitch(const UIconSwitch& other);
    ~UIconSwitch() override;

    CmObject* clone() const override { return new UIconSwitch(*this); }

    bool drawContent(Rect& update) override;

    virtual void setIcon(UBitmap* newIcon);
    [[nodiscard]] virtual UBitmap* getIcon() const { return icon; }
    void setIconOffset(const Point& offset) { iconOffset = offset; }

private:
    Point iconOffset;
    UBitmap* icon = nullptr;
};
