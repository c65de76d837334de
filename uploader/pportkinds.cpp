/*
 * Defines the class record of each port kind, pairing its name with a creating function and its
 * parent's record, so PMultiInput leads through PInput to PPort.
 */
#include "uploader/pportkinds.h"

MetaClass PInput::metaClassRecord("PInput", createObject<PInput>, nullptr, &PPort::metaClassRecord);
MetaClass POutput::metaClassRecord("POutput", createObject<POutput>, nullptr, &PPort::metaClassRecord);
MetaClass PMultiInput::metaClassRecord("PMultiInput", createObject<PMultiInput>, nullptr,
                                       &PInput::metaClassRecord);
MetaClass PMultiOutput::metaClassRecord("PMultiOutput", createObject<PMultiOutput>, nullptr,
                                        &POutput::metaClassRecord);
