/*
 * Registers FIndex under its name, with a creator function and CmObject as parent.
 */
#include "base/findex.h"

MetaClass FIndex::metaClassRecord("FIndex", createObject<FIndex>, nullptr, &CmObject::metaClassRecord);
