#pragma once

// UValueLinker: keeps its target values at the normalised position of one
// source value. Each time the source changes, every target is set to the
// source's position as an edit of the target. It depends on the source and
// points to the targets without holding them.

#include "base/cmlinkedlist.h"

class UValue;

class UValueLinker : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UValueLinker, CmObject)

    UValueLinker() = default;
    // Same source and targets; the copy does not depend on the source.
    UValueLinker(const UValueLinker& other);
    UValueLinker& operator=(const UValueLinker&) = delete;
    ~UValueLinker() override;
    CmObject* clone() const override { return new UValueLinker(*this); }

    // Stops following the old source; follows and propagates the new one.
    void setSource(UValue* value);
    // Appends a value not yet listed and propagates.
    void addTarget(UValue* value);
    void removeTarget(UValue* value);

    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    void propagate();

    CmLinkedList targets;
    UValue* source = nullptr;
};
