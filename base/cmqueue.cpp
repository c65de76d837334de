/*
 * Defines the queue's class record under CmLinkedList's; the operations are inline in the header.
 */
#include "base/cmqueue.h"

MetaClass CmQueue::metaClassRecord("CmQueue", createObject<CmQueue>, nullptr, &CmLinkedList::metaClassRecord);
