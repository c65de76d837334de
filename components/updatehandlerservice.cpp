// The change-notification handler as a host service: components make it by
// the class ID of IUpdateHandler and get the program's one handler.

#include "base/iupdatehandler.h"
#include "base/metaclass.h"
#include "base/updatehandler.h"

namespace
{
FUnknown* createUpdateHandlerService()
{
    UpdateHandler* handler = UpdateHandler::instance(true);
    if (!handler)
        return nullptr;
    IUpdateHandler* face = handler;
    face->addRef();
    return face;
}

MetaClass updateHandlerRecord(nullptr, createUpdateHandlerService, &IUpdateHandler::iid);
} // namespace
