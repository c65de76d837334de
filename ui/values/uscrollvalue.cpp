#include "ui/values/uscrollvalue.h"

MetaClass UScrollValue::metaClassRecord("UScrollValue", createObject<UScrollValue>, nullptr,
                                        &UIntValue::metaClassRecord);

UScrollValue* asScrollValue(CmObject* object)
{
    return object && object->isTypeOf("UScrollValue", true) ? static_cast<UScrollValue*>(object) : nullptr;
}
