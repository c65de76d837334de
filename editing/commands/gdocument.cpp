#include "editing/commands/gdocument.h"

// Abstract: the registry record carries CmObject's create function.
MetaClass GDocument::metaClassRecord("GDocument", createObject<CmObject>, nullptr, &CmObject::metaClassRecord);
