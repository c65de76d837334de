/*
 * Gives each newly constructed MIDI output port the next index and hands messages to the port's
 * owner, answering 0 when the message or the owner is missing.
 */
#include "uploader/pmidioutput.h"

MetaClass PMidiOutput::metaClassRecord("PMidiOutput", createObject<PMidiOutput>, nullptr,
                                       &PMultiOutput::metaClassRecord);

PMidiOutput::PMidiOutput()
{
    setIndex(takeNextIndex());
}

PMidiOutput::PMidiOutput(CmObject* owner, const char* name, const char* subType)
    : PMultiOutput(owner, name), subType(subType)
{
    setIndex(takeNextIndex());
}

std::int32_t PMidiOutput::receiveMessage(FMessage* message)
{
    return message && getOwner() ? getOwner()->receiveMessage(message) : 0;
}
