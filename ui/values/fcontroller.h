#pragma once

// FController: the base of controllers, the objects behind windows and
// templates (IController), which plug-in hosts also reach (IHostController).
// It owns no values; it hands messages to its own receiveMessage.

#include "base/cmobject.h"
#include "ui/values/icontroller.h"

class FController : public CmObject, public IController, public IHostController
{
public:
    DECLARE_CMOBJECT_CLASS(FController, CmObject)

    FController() = default;
    FController(const FController& other) : CmObject(other), IController(), IHostController() {}
    CmObject* clone() const override { return new FController(*this); }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    // IController
    // Main thread only; a debug build reports a call from another thread.
    std::int32_t handleMessage(FMessage* message) override;
    UValue* findValue(const char*) override { return nullptr; }
    bool supports(const char*) override { return false; }
    IController* getSubController(const char*) override { return nullptr; }
    UView* createView(UIElement*, UIWizard*) override { return nullptr; }
    UView* viewCreated(UView* view, UIElement*) override { return view; }
    void templateViewCreated(UView*, UIElement*) override {}
    void notify(CmObject*, std::int32_t) override {}

    // IHostController
    IValue2* getValueInterface(const char* name) override;
};
