#pragma once

// UPluginController: a plug-in's own controller object (IPlugController) as
// a framework controller, so that the view builder can build a plug-in's
// template with it. Values are UPluginValues over the plug-in's parameters
// (one per name, kept), features, sub-controllers, commands ("Interpret",
// "CanInterpret"), "Apply" and selection changes go to the plug-in's
// interfaces, and custom views that the plug-in makes are hosted in
// UPlugView or UPlugViewObsolete. What the plug-in does not answer goes to
// the parent controller, when there is one.
//
// A plug-in that keeps its state (IPersistentState) has presets: the
// sub-controller "Preset" is the editing layer's preset controller
// (ui/shell/presetcontrollers.h) over the preset pool's list named by the
// plug-in's class ID (32 hexadecimal digits), and the controller is the
// presets' storage: a preset is the attributes the plug-in saves.
//
// createPlugInEditorView builds a plug-in's editor view: from the UI
// description and template name the plug-in supplies, with a
// UPluginController as the controller, or by hosting the editor view an
// older plug-in makes. The description's files (its bitmaps, includes) are
// read from the plug-in's resource files (UPlugFileSys) while the view is
// built, when the plug-in offers them.
//
// Threads: main thread only.

#include "ui/shell/ipresetstorage.h"
#include "ui/values/fcontroller.h"

#include <map>
#include <string>
#include <vector>

class IPlugController;
class UPluginValue;

class UPluginController : public FController, public IPresetStorage
{
public:
    DECLARE_CLASS_NAMES(UPluginController, FController)

    // Takes a reference to the plug-in's controller.
    UPluginController(IPlugController* plugController, FUnknown* context = nullptr);
    ~UPluginController() override;
    UPluginController(const UPluginController&) = delete;
    UPluginController& operator=(const UPluginController&) = delete;
    CmObject* clone() const override { return nullptr; }

    // 1 handled, -1 refused, 0 not handled.
    std::int32_t receiveMessage(FMessage* message) override;
    UValue* findValue(const char* name) override;
    bool supports(const char* name) override;
    IController* getSubController(const char* name) override;
    UView* createView(UIElement* element, UIWizard* builder) override;

    // IPresetStorage: a new FAttributes that the plug-in filled with its
    // state, or null; applying gives a preset's attributes back to it.
    CmObject* createPresetObject(CmObject* owner) override;
    void applyPresetObject(CmObject* owner, CmObject* object) override;

    // Counted; the old one is released.
    void setParentController(IController* parent);
    IController* getParentController() const { return parentController; }

private:
    // The plug-in's answer for the interface with its reference, or null.
    template <class Interface> Interface* plugInterface() const;

    IPlugController* plugController = nullptr;
    FUnknown* context = nullptr;
    // Owned.
    std::vector<UPluginValue*> values;
    IController* parentController = nullptr;
    // Counted.
    std::map<std::string, UPluginController*> subControllers;
    // Made for "Preset" on first use; counted.
    FController* presetController = nullptr;
};

// The plug-in's editor view of that name, or null; the parent controller
// gets what the plug-in's controller does not answer.
UView* createPlugInEditorView(FUnknown* plugIn, const char* name, IController* parent);
