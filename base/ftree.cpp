/*
 * Defines FTree's static class record, linked to that of CmObject.
 */
#include "base/ftree.h"

MetaClass FTree::metaClassRecord("FTree", createObject<FTree>, nullptr, &CmObject::metaClassRecord);
