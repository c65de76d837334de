#pragma once

// CmILink: an object that carries its own next link, so that a CmILinkedList
// can hold it without allocating a node.
//
// The link belongs to the one list that holds the object: an object is in at
// most one such list at a time. The link is null while the object is in no
// list; a new object and a copy start that way.

#include "base/cmobject.h"

class CmILink : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(CmILink, CmObject)

    CmILink() = default;
    // A copy is not in any list: its link starts null.
    CmILink(const CmILink& other) : CmObject(other) {}
    CmILink& operator=(const CmILink& other)
    {
        CmObject::operator=(other);
        return *this;
    }

    CmObject* clone() const override { return new CmILink(*this); }

    CmILink* getNext() const { return next; }

private:
    friend class CmILinkedList;
    template <class> friend class CmIntrusiveListBase;

    CmILink* next = nullptr;
};
