#pragma once

// GCommandValue: a switch whose target is a command object; its edits
// reach the command through the target's updateFrom. The value only points
// to the command.

#include "ui/values/uvalue.h"

class GCommandValue : public UValue
{
public:
    DECLARE_CMOBJECT_CLASS(GCommandValue, UValue)

    // No command. Flags 0x201.
    GCommandValue() = default;
    explicit GCommandValue(CmObject* command);
    // The command of that category and name, when there is one.
    GCommandValue(const char* category, const char* name);
    GCommandValue(const GCommandValue& other) = default;
    CmObject* clone() const override { return new GCommandValue(*this); }

    // The target when it is a "GCommand", else null. Borrowed.
    CmObject* getCommand() const;
};

// The object when it is a "GCommand" (or a kind of it), else null.
CmObject* asCommand(CmObject* object);
