#pragma once

// UBitmapCollection: an ordered set of bitmaps with a current one, such as
// the frames of a multi-state control. It holds a reference to each bitmap.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "platform/win32/wintypes.h"

#include <cstdint>
#include <vector>

class UBitmap;

class UBitmapCollection : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UBitmapCollection, CmObject)

    UBitmapCollection() = default;
    // The bitmap (the caller's reference passes) is added and made current.
    explicit UBitmapCollection(UBitmap* first);
    // Bitmap resources first .. first + count - 1 of the module (null: the
    // program's); the first is current.
    UBitmapCollection(std::int32_t first, std::int32_t count, HMODULE module);
    // One bitmap resource per number of the list, which ends with 0.
    UBitmapCollection(const std::int32_t* numbers, HMODULE module);
    // The same bitmaps, each with a reference of its own, and the same
    // current one.
    UBitmapCollection(const UBitmapCollection& other);
    UBitmapCollection& operator=(const UBitmapCollection&) = delete;
    ~UBitmapCollection() override;

    CmObject* clone() const override { return new UBitmapCollection(*this); }

    virtual bool isValid() { return true; }
    // Appends a bitmap resource (loaded when first drawn).
    virtual bool addResource(std::int32_t number, HMODULE module);
    // Takes over the caller's reference; the first bitmap becomes current.
    virtual bool add(UBitmap* bitmap);
    // An index out of range leaves no current bitmap.
    virtual bool select(std::int32_t index);
    virtual std::int32_t count() const { return static_cast<std::int32_t>(bitmaps.size()); }
    // Borrowed; null out of range.
    virtual UBitmap* at(std::int32_t index) const;
    virtual UBitmap* getCurrent() const { return current; }

private:
    std::vector<UBitmap*> bitmaps;
    UBitmap* current = nullptr;
};
