#pragma once

// UPluginMenuTarget: the receiver of a menu item that a plug-in gave its
// IPluginMenuTarget (IMenuItem::setTarget). It turns "MenuSelect" and
// "MenuCanSelect" into the plug-in's calls. Holds one reference on the
// plug-in's object.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "ui/shell/imenuitem.h"

class UPluginMenuTarget : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UPluginMenuTarget, CmObject)

    // Counts the target; null is allowed (then both messages answer -1).
    explicit UPluginMenuTarget(IPluginMenuTarget* target);
    UPluginMenuTarget(const UPluginMenuTarget& other);
    UPluginMenuTarget& operator=(const UPluginMenuTarget&) = delete;
    ~UPluginMenuTarget() override;

    CmObject* clone() const override { return new UPluginMenuTarget(*this); }

    // "MenuSelect": the plug-in's onMenuSelect, 1. "MenuCanSelect": 1 when
    // the plug-in answers 0, 100 (state as it is) for E_NOTIMPL, else 0.
    std::int32_t receiveMessage(FMessage* message) override;

    IPluginMenuTarget* getTarget() const { return target; }

private:
    IPluginMenuTarget* target;
};
