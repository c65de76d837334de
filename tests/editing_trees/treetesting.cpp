/*
 * Defines the static class record that TreeItem declares in the header.
 */
#include "tests/editing_trees/treetesting.h"

MetaClass TreeItem::metaClassRecord("TreeItem", createObject<TreeItem>, nullptr, &CmObject::metaClassRecord);
