#pragma once

// IPlatformTextEdit: the platform's native one-line field that edits a text
// control in place (PlatformControlService::createPlatformTextEdit). The
// field is made with the value's text, wholly selected, and with the
// keyboard focus; the control reads and writes its text and selection
// through this interface and releases it to close the field.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "base/funknown.h"

#include <cstdint>

class IPlatformTextEdit : public FUnknown
{
public:
    virtual void setText(const char16_t* text) = 0;
    // The field's text (empty when it has none).
    virtual void getText(String& out) = 0;
    // Character positions; an end of -1 is the text's end.
    virtual void setSelection(std::int32_t start, std::int32_t end) = 0;
    [[nodiscard]] virtual bool getSelection(std::int32_t& start, std::int32_t& end) = 0;

    static constexpr FUID iid{0x3B0C5E21, 0x7A4F4D86, 0x9E21C0D7, 0x5B6A1F34};
};
