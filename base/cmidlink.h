#pragma once

// CmIDLink: an object that carries its own next and previous links, so that a
// CmIDLinkedList can hold it without allocating a node. Classes whose objects
// are queued at a high rate (the MIDI events) derive from it.
//
// The links belong to the one list that holds the object: an object is in at
// most one such list at a time. Both links are null while the object is in
// no list; a new object and a copy start that way.

#include "base/cmobject.h"

class CmIDLink : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(CmIDLink, CmObject)

    CmIDLink() = default;
    // A copy is not in any list: its links start null.
    CmIDLink(const CmIDLink& other) : CmObject(other) {}
    CmIDLink& operator=(const CmIDLink& other)
    {
        CmObject::operator=(other);
        return *this;
    }

    CmObject* clone() const override { return new CmIDLink(*this); }

    CmIDLink* getNext() const { return next; }
    CmIDLink* getPrevious() const { return previous; }

private:
    friend class CmIDLinkedList;
    template <class> friend class CmIntrusiveListBase;

    CmIDLink* next = nullptr;
    CmIDLink* previous = nullptr;
};
