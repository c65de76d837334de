#pragma once

// UTextEditorValue: a text editor's buffer as an observable value, so that
// an editor view binds to it as a control to its value and a controller
// owns the text. Its text form is the buffer's text. Setting it from a
// text gives the text to the editor showing the buffer; the buffer itself
// changes only when that editor commits. The number a value holds is not
// used.
//
// Made by its class ID (kClassId) with a new 16-bit buffer.
//
// Threads: main thread only.

#include "ui/controls/utexteditorbuffer.h"
#include "ui/values/uvalue.h"

class UTextEditorValue : public UValue
{
public:
    DECLARE_CMOBJECT_CLASS(UTextEditorValue, UValue)

    static constexpr FUID kClassId{0x32EFCFF0, 0xC2814E9D, 0x942EECED, 0x219C4688};

    // Holds the buffer (a reference of its own); a new 16-bit buffer when
    // null.
    explicit UTextEditorValue(UTextEditorBuffer* buffer = nullptr);
    // Shares the other's buffer.
    UTextEditorValue(const UTextEditorValue& other);
    ~UTextEditorValue() override;

    CmObject* clone() const override { return new UTextEditorValue(*this); }

    // Never null. Borrowed.
    UTextEditorBuffer* getBuffer() const { return buffer; }
    // Holds the new buffer (not null) in place of the old one.
    void setBuffer(UTextEditorBuffer* newBuffer);

    void toString(String& out) override;
    void setString(const char16_t* text) override;

private:
    UTextEditorBuffer* buffer;
};
