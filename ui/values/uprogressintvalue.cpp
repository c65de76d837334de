/*
 * Stores a progress number first and then gives the desktop its turn, so whatever runs there
 * already finds the new number.
 */
#include "ui/values/uprogressintvalue.h"

#include "ui/values/viewdesktop.h"

MetaClass UProgressIntValue::metaClassRecord("UProgressIntValue", createObject<UProgressIntValue>, nullptr,
                                             &UIntValue::metaClassRecord);

void UProgressIntValue::setValue(std::int32_t newValue)
{
    UIntValue::setValue(newValue);
    ViewDesktop::get().keepResponsive();
}
