/*
 * Defines the stack's class record under CmLinkedList's; the operations are inline in the header.
 */
#include "base/cmstack.h"

MetaClass CmStack::metaClassRecord("CmStack", createObject<CmStack>, nullptr, &CmLinkedList::metaClassRecord);
