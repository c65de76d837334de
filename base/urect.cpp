#include "base/urect.h"

MetaClass URect::metaClassRecord("URect", createObject<URect>, nullptr, &CmObject::metaClassRecord);
