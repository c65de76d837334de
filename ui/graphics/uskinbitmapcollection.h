#pragma once

// USkinBitmapCollection: the bitmap collection that a resource of the
// application's UI description stands for, found by name when it is made
// and again after every reload of the description (a reload that leaves no
// description keeps what it had). It passes the collection's operations to
// the collection found; without one they answer 0, false or null.
//
// Threads: main thread only.

#include "ui/graphics/skinlistener.h"
#include "ui/graphics/ubitmapcollection.h"

#include <string>

class USkinBitmapCollection : public UBitmapCollection, public SkinListener
{
public:
    DECLARE_CLASS_NAMES(USkinBitmapCollection, UBitmapCollection)

    // The name is copied.
    explicit USkinBitmapCollection(const char* name);
    // The same name and collection; the copy does not follow reloads.
    USkinBitmapCollection(const USkinBitmapCollection& other);
    ~USkinBitmapCollection() override;

    CmObject* clone() const override { return new USkinBitmapCollection(*this); }

    bool isValid() override { return resolved != nullptr; }
    bool addResource(std::int32_t number, HMODULE module) override;
    // Without a collection the caller's reference is released.
    bool add(UBitmap* bitmap) override;
    bool select(std::int32_t index) override;
    std::int32_t count() const override;
    UBitmap* at(std::int32_t index) const override;
    UBitmap* getCurrent() const override;

    void skinReloaded() override;

    UBitmapCollection* getResolved() const { return resolved; }

private:
    std::string name;
    UBitmapCollection* resolved = nullptr;
};
