/*
 * Registers the class by name under FAttributes and announces each preset's destruction.
 */
#include "uploader/fattribpreset.h"

MetaClass FAttribPreset::metaClassRecord("FAttribPreset", createObject<FAttribPreset>, nullptr,
                                         &FAttributes::metaClassRecord);

FAttribPreset::~FAttribPreset()
{
    // Named by class, so the call does not go through virtual dispatch.
    FObject::changed(2);
}
