#pragma once

// FTree: the base of objects that own a named tree (fnode.h).

#include "base/cmobject.h"

class FNode;

class FTree : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FTree, CmObject)

    CmObject* clone() const override { return new FTree; }

    // The root node; none here, subclasses answer theirs. Borrowed.
    virtual FNode* getRoot() { return nullptr; }
};
