/*
 * Translates command messages into calls on a plug-in's handler and its result codes into message
 * answers. Each object, copies included, holds its own reference on the handler, and the answer is
 * 0 when there is no handler, no action or an unknown message.
 */
#include "editing/commands/gplugcommandhandler.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "editing/commands/gaction.h"
#include "editing/commands/iplugcommandmanager.h"
#include "platform/win32.h"

GPlugCommandHandler::GPlugCommandHandler(IPlugCommandHandler* handler) : handler(handler)
{
    if (handler)
        handler->addRef();
}

GPlugCommandHandler::GPlugCommandHandler(const GPlugCommandHandler& other) : CmObject(other), handler(other.handler)
{
    if (handler)
        handler->addRef();
}

GPlugCommandHandler::~GPlugCommandHandler()
{
    if (handler)
        handler->release();
}

std::int32_t GPlugCommandHandler::receiveMessage(FMessage* message)
{
    if (!handler)
        return 0;
    auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
    if (!action)
        return 0;
    const bool checking = message->isNamed("CanInterpret");
    if (checking || message->isNamed("Interpret"))
    {
        // One call serves both messages; the last argument tells the plug-in that it is only being
        // asked.
        const std::int32_t answer =
            handler->interpret(action->getCategory().text8(), action->getName().text8(), checking);
        // Any other code, such as S_FALSE or E_NOTIMPL, counts as not handled.
        return answer == S_OK ? 1 : answer == E_FAIL ? -1 : 0;
    }
    if (message->isNamed("EditorCanInterpret"))
    {
        QueryPtr<IPlugCommandEditorHandler> editor(handler);
        return editor && editor->canEdit(action->getCategory().text8(), action->getName().text8()) == S_OK ? 1 : 0;
    }
    return 0;
}
