/*
 * Points a value at a command object, given directly or found by category and name; getCommand
 * checks the target's type on each call, so any other target reads as null.
 */
#include "ui/values/gcommandvalue.h"

#include "ui/values/commandlookup.h"

MetaClass GCommandValue::metaClassRecord("GCommandValue", createObject<GCommandValue>, nullptr,
                                         &UValue::metaClassRecord);

GCommandValue::GCommandValue(CmObject* command)
{
    setTarget(command, 0, false);
}

GCommandValue::GCommandValue(const char* category, const char* name)
{
    setTarget(findCommand(category, name), 0, false);
}

CmObject* GCommandValue::getCommand() const
{
    return asCommand(target);
}

CmObject* asCommand(CmObject* object)
{
    return object && object->isTypeOf("GCommand", true) ? object : nullptr;
}
