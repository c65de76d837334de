/*
 * Tests an object's class by name, derived classes included; null never matches.
 */
#include "base/cmobjectfilter.h"

#include "base/cmobject.h"

bool CmClassNameFilter::matches(CmObject* object)
{
    return object && object->isTypeOf(className.c_str(), true);
}
