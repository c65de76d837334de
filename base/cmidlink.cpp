/*
 * Registers the doubly linked element class as a direct kind of CmObject.
 */
#include "base/cmidlink.h"

MetaClass CmIDLink::metaClassRecord("CmIDLink", createObject<CmIDLink>, nullptr, &CmObject::metaClassRecord);
