#pragma once

// PMidiStringBase and PMidiString: an event that carries a list of objects
// (a string of events) instead of MIDI bytes. The list lives in the event's
// payload and is owned by it.
//
// Threads: as every event.

#include "uploader/pmidievent.h"

#include <cstdint>

class CmLinkedList;

// The abstract kind under which such strings are found by name.
class PMidiStringBase : public PMidiEvent
{
public:
    DECLARE_CMOBJECT_CLASS(PMidiStringBase, PMidiEvent)

    CmObject* clone() const override = 0;

protected:
    PMidiStringBase() = default;
};

class PMidiString : public PMidiStringBase
{
public:
    DECLARE_CMOBJECT_CLASS(PMidiString, PMidiStringBase)

    // Status 0, start time -1.0, an empty list.
    PMidiString();
    PMidiString(const PMidiString&) = delete;
    PMidiString& operator=(const PMidiString&) = delete;
    // Releases every element and the list.
    ~PMidiString() override;

    // A new string (status 0, start time -1.0: nothing of this event's time
    // or bytes) whose list holds a clone of every element, in order.
    CmObject* clone() const override;

    virtual std::int32_t count() const;
    // Null outside the list.
    virtual CmObject* at(std::int32_t index) const;
    // The list takes over the caller's reference; false for null.
    bool append(CmObject* object);

private:
    CmLinkedList* list() const;
};
