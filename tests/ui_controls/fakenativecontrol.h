#pragma once

// A native control for tests of platform controls: it keeps what the
// control told it (title, enabled state, value, bounds, focus, style
// updates) and counts the calls that have no state.

#include "base/fstring.h"
#include "ui/controls/iplatformcontrol.h"
#include "ui/values/uvalue.h"

#include <string>

class FakeNativeControl final : public IPlatformControl
{
public:
    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        return -1;
    }
    std::uint32_t addRef() override { return ++count; }
    std::uint32_t release() override
    {
        const std::uint32_t left = --count;
        if (left == 0)
            delete this;
        return left;
    }
    void setTitle(const char16_t* text) override { title = text; }
    void setEnabled(bool on) override { enabled = on; }
    void setValue(UValue* value) override
    {
        ++valueCalls;
        shown = value->getValue();
    }
    void setBounds(const Rect& rect) override { bounds = rect; }
    void invalidate(const Rect&) override { ++invalidations; }
    void setFocus() override { focused = true; }
    void killFocus() override { focused = false; }
    void updateStyle() override { ++styleUpdates; }

    std::uint32_t count = 1;
    std::u16string title;
    bool enabled = true;
    int valueCalls = 0;
    std::int32_t shown = -1;
    Rect bounds;
    int invalidations = 0;
    bool focused = false;
    int styleUpdates = 0;
};
