#pragma once

// UPlugTarget: the target that stands for an outside listener
// (IPlugValueListener) which a host handed to a value through
// IValue2::setPlugTarget. It passes the value's edits, and its edit
// gestures when the listener offers IPlugEditGesture, on to the listener.
// It takes no reference on the listener, which outlives it.

#include "base/cmobject.h"

class UPlugTarget : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UPlugTarget, CmObject)

    explicit UPlugTarget(FUnknown* listener = nullptr) : listener(listener) {}
    UPlugTarget(const UPlugTarget& other) : CmObject(other), listener(other.listener) {}
    UPlugTarget& operator=(const UPlugTarget&) = delete;

    // A value's edit: the listener's valueEdited with the value and its tag.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "BeginEdit" and "EndEdit" reach the listener's edit gestures (1); other
    // messages are not handled (0).
    std::int32_t receiveMessage(FMessage* message) override;
    CmObject* clone() const override { return new UPlugTarget(*this); }

    FUnknown* getListener() const { return listener; }

private:
    FUnknown* listener;
};
