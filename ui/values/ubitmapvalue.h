#pragma once

// UBitmapValue: a switch value that also holds a bitmap, counted. The value
// holds the bitmap as the framework object it is (FObject), a form from the
// time when the graphics library lay above this one; the object is a
// UBitmap.

#include "ui/values/uvalue.h"

class UBitmapValue : public UValue
{
public:
    DECLARE_CMOBJECT_CLASS(UBitmapValue, UValue)

    // No bitmap. Flags 0x201.
    UBitmapValue() = default;
    // The other value's bitmap; notifies.
    explicit UBitmapValue(const UBitmapValue* other);
    UBitmapValue(const UBitmapValue&) = delete;
    ~UBitmapValue() override;
    // A new value on the same bitmap; flags, tag, target and delegate start
    // fresh.
    CmObject* clone() const override { return new UBitmapValue(this); }

    // Holds the bitmap (null for none), notifies and reports an edit.
    void setBitmap(FObject* bitmap);
    // The same without the edit.
    void setBitmapQuiet(FObject* bitmap);
    // Borrowed.
    FObject* getBitmap() const { return bitmap; }

private:
    // True when the bitmap changed.
    bool holdBitmap(FObject* newBitmap);

    FObject* bitmap = nullptr;
};
