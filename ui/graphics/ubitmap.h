#pragma once

// UBitmap: the framework's bitmap object.

#include "base/cmobject.h"

class UBitmap : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UBitmap, CmObject)
};
