/*
 * Keeps one root node for the tree's whole life: made in the constructor, lent by getRoot,
 * released in the destructor.
 */
#include "uploader/pdevicetree.h"

#include "uploader/pdevicenode.h"

MetaClass PDeviceTree::metaClassRecord("PDeviceTree", createObject<PDeviceTree>, nullptr,
                                       &FTree::metaClassRecord);

PDeviceTree::PDeviceTree() : root(new PDeviceNode("Device Root", u"Device Root", nullptr)), name("Devices") {}

PDeviceTree::~PDeviceTree()
{
    root->release();
}

FNode* PDeviceTree::getRoot()
{
    return root;
}
