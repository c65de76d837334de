// The value kinds that plug-in hosts create by class ID. Each create
// function answers the new value's IValue2 interface.

#include "base/metaclass.h"
#include "ui/values/ufloatvalue.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ustringlistvalue.h"
#include "ui/values/ustringvalue.h"

namespace
{
// The cast to IValue2 decides which base pointer is handed out as FUnknown, so every create
// function should return through here.
template <class Value> FUnknown* asInterface(Value* value)
{
    return static_cast<IValue2*>(value);
}

FUnknown* createSwitch()
{
    return asInterface(new UValue);
}
FUnknown* createFloat()
{
    return asInterface(new UFloatDefValue(0.0f, 1.0f, 0.0f));
}
FUnknown* createText()
{
    return asInterface(new UStringValue);
}
FUnknown* createStringList()
{
    return asInterface(new UStringListValue);
}
FUnknown* createSteps()
{
    // Kept under its own type until setStepwise is done, because the interface pointer returned no
    // longer offers that method.
    auto* value = new UIntDefValue(0, 1, 0);
    value->setStepwise(true);
    return asInterface(value);
}
FUnknown* createTransformed()
{
    // Create functions take no arguments, so there is nothing but null to pass here.
    return asInterface(new UFloatTransformValue(nullptr));
}

// Hosts ask for the kinds by these numbers: a changed digit makes a kind unreachable for them.
// Being constexpr, they are ready before the records below are constructed.
constexpr FUID kSwitchID{0xD2D767F5, 0xA3B74B44, 0x8A8A83FD, 0x04C1B489};
constexpr FUID kFloatID{0x6120B9B1, 0x7B6444D5, 0xA6FFFC83, 0xC0E7C1C7};
constexpr FUID kTextID{0x96512EB9, 0x2DE84960, 0xB2684A13, 0x1CF7C5F8};
constexpr FUID kStringListID{0x5730772A, 0x32DA4950, 0xBD57EC7C, 0x821EDC4E};
constexpr FUID kStepsID{0x037B1E33, 0xF3644539, 0x92F209B8, 0x2602C80B};
constexpr FUID kTransformedID{0x8464205A, 0x8C3F40AD, 0xB1273E73, 0xE5E485B7};

// Each record pairs one create function with its ID and passes null for the name, so an ID given
// to the wrong function would create the wrong kind.
MetaClass switchRecord(nullptr, createSwitch, &kSwitchID);
MetaClass floatRecord(nullptr, createFloat, &kFloatID);
MetaClass textRecord(nullptr, createText, &kTextID);
MetaClass stringListRecord(nullptr, createStringList, &kStringListID);
MetaClass stepsRecord(nullptr, createSteps, &kStepsID);
MetaClass transformedRecord(nullptr, createTransformed, &kTransformedID);
} // namespace
