#pragma once

// TreeModelMaker: how this library makes a tree model (GTree) over its own
// objects, as the archives do over their nodes (FFileArchive::getTree). The
// tree model belongs to the editing library above this one, which installs
// its maker during static initialisation; a program without that library
// has no maker (getInstance answers null) and no tree models.

#include <cstdint>

class CmObject;
class ConstString;

class TreeModelMaker
{
public:
    // A new tree with one reference for the caller, whose root entry stands
    // for the object (not counted: the caller keeps it alive while the tree
    // lives) under the title, with the tree flags of GTree.
    virtual CmObject* makeTree(const ConstString& title, CmObject* rootObject, std::uint32_t flags) = 0;

    // The installed maker, null while there is none. Installed before any
    // other thread runs.
    static TreeModelMaker* getInstance();
    static void install(TreeModelMaker* maker);

protected:
    ~TreeModelMaker() = default;
};
