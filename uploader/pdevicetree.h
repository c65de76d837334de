#pragma once

// PDeviceTree: the studio's tree of devices. Its root node "Device Root"
// (titled so, untranslated) holds the devices as its children. The tree
// stores no attributes of its own.
//
// Threads: main thread, like the studio.

#include "base/fstring.h"
#include "base/ftree.h"

class PDeviceNode;

class PDeviceTree : public FTree
{
public:
    DECLARE_CMOBJECT_CLASS(PDeviceTree, FTree)

    // Named "Devices", with a new root.
    PDeviceTree();
    PDeviceTree(const PDeviceTree&) = delete;
    PDeviceTree& operator=(const PDeviceTree&) = delete;
    // Releases the root and with it every node of the tree.
    ~PDeviceTree() override;

    // A new, empty tree: a copy must not share the nodes.
    CmObject* clone() const override { return new PDeviceTree; }

    FNode* getRoot() override;
    PDeviceNode* getRootNode() const { return root; }
    const String& getName() const { return name; }

private:
    PDeviceNode* root;
    FString name;
};
