#include "ui/graphics/ubitmap.h"

MetaClass UBitmap::metaClassRecord("UBitmap", nullptr, nullptr, &CmObject::metaClassRecord);
