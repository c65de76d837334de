/*
 * Registers FResourceEntry as a class creatable at runtime, derived from FFileArchiveNode.
 */
#include "files/fresourceentry.h"

MetaClass FResourceEntry::metaClassRecord("FResourceEntry", createObject<FResourceEntry>, nullptr,
                                          &FFileArchiveNode::metaClassRecord);
