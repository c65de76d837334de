/*
 * Holds the state shared by the processors: which one is the default, how often each is suspended,
 * and whether a menu refresh is under way. Posting "UpdateEditMenus" raises an atomic flag and the
 * message's destructor lowers it, so further requests make no new message until the posted one is
 * gone, however it went.
 */
#include "editing/commands/gactionprocessorbase.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/updatehandler.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gapplication.h"
#include "ui/shell/uapplication.h"

MetaClass GActionProcessorBase::metaClassRecord("GActionProcessorBase", createObject<CmObject>, nullptr,
                                                &CmObject::metaClassRecord);

namespace
{
GActionProcessorBase* defaultProcessor = nullptr;
}

class GActionProcessorBase::EditMenusUpdate final : public FMessage
{
public:
    EditMenusUpdate() : FMessage("UpdateEditMenus") {}
    ~EditMenusUpdate() override { editMenusUpdatePending.store(false, std::memory_order_release); }
};

GActionProcessorBase::~GActionProcessorBase()
{
    // The pointer is borrowed, so it is cleared here, or getDefault would hand out a destroyed
    // object. The application is told only when this was not the default.
    if (defaultProcessor == this)
        defaultProcessor = nullptr;
    else if (GApplication* application = GApplication::get())
        application->processorDestroyed(this);
}

bool GActionProcessorBase::perform(GAction* action, const char16_t* title)
{
    if (!action)
        return false;
    if (title)
        action->setTitle(title);
    if (!action->execute())
        return false;
    // Reached only after the action itself succeeded; a failed one keeps its new title but is not
    // recorded.
    return execute(action);
}

void GActionProcessorBase::setSuspended(bool suspend)
{
    const bool wasSuspended = suspendCount > 0;
    suspendCount += suspend ? 1 : -1;
    if (suspendCount < 0)
        suspendCount = 0;
    // Only the step between 0 and 1 posts; going from 1 to 2 does not.
    if (wasSuspended != (suspendCount > 0))
        postUpdateEditMenus();
}

GActionProcessorBase* GActionProcessorBase::getDefault()
{
    return defaultProcessor;
}

void GActionProcessorBase::setDefault(GActionProcessorBase* processor)
{
    defaultProcessor = processor;
}

void GActionProcessorBase::changed(std::int32_t message)
{
    if (UpdateHandler* handler = UpdateHandler::installed())
        handler->notifyOwnIdentityNow(this, message);
    else
        CmObject::changed(message);
}

void GActionProcessorBase::postEditMenusUpdate(UApplication* application)
{
    if (FMessenger* messenger = FMessenger::instance())
    {
        // Set before the post: a message dropped as a duplicate of one that
        // others posted clears it again at once.
        editMenusUpdatePending.store(true, std::memory_order_release);
        messenger->post(application, new EditMenusUpdate, true);
    }
}
