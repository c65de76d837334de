#include "files/fxmlobject.h"

CmObject* FXmlObject::resolve(CmObject* item)
{
    if (auto* record = dynamic_cast<FXmlObject*>(item))
        return record->getObject();
    return item;
}
