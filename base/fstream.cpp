#include "base/fstream.h"

MetaClass FStream::metaClassRecord("FStream", nullptr, nullptr, &CmObject::metaClassRecord);
