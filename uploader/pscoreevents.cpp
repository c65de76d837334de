#include "uploader/pscoreevents.h"

MetaClass PCrescendo::metaClassRecord("PCrescendo", createObject<PCrescendo>, nullptr,
                                      &PMidiEvent::metaClassRecord);
MetaClass PDirection::metaClassRecord("PDirection", createObject<PDirection>, nullptr,
                                      &PMidiEvent::metaClassRecord);

static_assert(sizeof(PCrescendo) <= PMidiEvent::kPoolBlockSize);
static_assert(sizeof(PDirection) <= PMidiEvent::kPoolBlockSize);
