/*
 * Registers the singly linked element class as a direct kind of CmObject.
 */
#include "base/cmilink.h"

MetaClass CmILink::metaClassRecord("CmILink", createObject<CmILink>, nullptr, &CmObject::metaClassRecord);
