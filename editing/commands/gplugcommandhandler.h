#pragma once

// GPlugCommandHandler: a plug-in's command handler in the command manager's
// handler list. It asks the plug-in about "Interpret" and "CanInterpret"
// (1 handled, -1 refused, 0 not handled) and, through the plug-in's
// editor face, about "EditorCanInterpret".
//
// Threads: main thread only.

#include "base/cmobject.h"

class IPlugCommandHandler;

class GPlugCommandHandler : public CmObject
{
public:
    DECLARE_CLASS_NAMES(GPlugCommandHandler, CmObject)

    // Holds a reference on the handler (may be null).
    explicit GPlugCommandHandler(IPlugCommandHandler* handler = nullptr);
    GPlugCommandHandler(const GPlugCommandHandler& other);
    GPlugCommandHandler& operator=(const GPlugCommandHandler&) = delete;
    ~GPlugCommandHandler() override;
    CmObject* clone() const override { return new GPlugCommandHandler(*this); }

    IPlugCommandHandler* getHandler() const { return handler; }
    std::int32_t receiveMessage(FMessage* message) override;

private:
    IPlugCommandHandler* handler;
};
