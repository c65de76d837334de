#include "base/upoint.h"

MetaClass UPoint::metaClassRecord("UPoint", createObject<UPoint>, nullptr, &CmObject::metaClassRecord);
