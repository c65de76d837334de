#pragma once

// UIEventHandler: what runs when a view of a template meets one of its
// events (the pointer entering or leaving it, a press, a release, a switch
// turned on or off; UIEventCollection). UIScriptExecutor is the handler of
// the "script:" and "inline:" event texts of a switch: it runs its script
// in the UI script context (UIScript::runWithView) with its view, so
// without that context nothing runs. Handlers of animation names are
// UAnimationExecutors (uanimationexecutor.h). Main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"

class UIDescription;
class UIScript;
class UIEventEntry;
class UView;

class UIEventHandler : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UIEventHandler, CmObject)

    virtual void start() {}
    // Stops at once, or lets the handler end at its next step.
    virtual void stop(bool immediately) { (void)immediately; }
    // The handler ended on its own: its entry no longer counts it running.
    virtual void finished();

    void setEntry(UIEventEntry* owner) { entry = owner; }
    [[nodiscard]] UIEventEntry* getEntry() const { return entry; }

private:
    UIEventEntry* entry = nullptr;
};

class UIScriptExecutor : public UIEventHandler
{
public:
    DECLARE_CMOBJECT_CLASS(UIScriptExecutor, UIEventHandler)

    // The handler of an event text: "script:" and the name of a script of
    // the description, or "inline:" and a script text, compiled now; null
    // for any other text, for a script the description does not have and
    // for an inline script without a UI script context.
    [[nodiscard]] static UIScriptExecutor* fromEventText(UIDescription* description, const char* text,
                                                         UView* view);
    // Whether the text is a script's ("script:" or "inline:"), found or not;
    // any other event text names an animation.
    [[nodiscard]] static bool isScriptText(const char* text);
    ~UIScriptExecutor() override;
    CmObject* clone() const override { return nullptr; }

    // Runs the script with its view; a script runs to its end here.
    void start() override;
    // True when the last start ran the script without an error.
    [[nodiscard]] bool hasRun() const { return ran; }

private:
    UIScriptExecutor(UIDescription* description, const char* name, UIScript* script, UView* view);

    // Named scripts are looked up when they run, so that a changed text
    // counts; the description is kept for that.
    UIDescription* description;
    String name;
    UIScript* script; // an inline script's, counted
    UView* view;
    bool ran = false;
};
