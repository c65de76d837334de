#pragma once

// UIScriptContext: the one engine context in which the user interface runs
// its scripts. An application that wants UI scripts calls initialize once
// before it loads its description; the program itself never does, so its
// descriptions' scripts are skipped. Without an installed script engine
// there is no context either, and nothing that would run a script runs.
//
// The context defines for every script the global objects "port", "scheme",
// "skin", "alert", "console", "view" and "theApp", the classes "Bitmap",
// "Rect" and "Timer", and the function "DebugPrint" (uiscriptclasses.h).
// While a script runs for a view, "port" draws into that view and "view"
// answers its size and title.
//
// UIScript is a script compiled in the UI script context; runWithView runs
// it for a view (null for none).
//
// Threads: main thread only.

#include "ui/description/fscriptcontext.h"

class USDrawDevice;
class USView;
class UView;

class UIScriptContext : public FScriptContext
{
public:
    DECLARE_CMOBJECT_CLASS(UIScriptContext, FScriptContext)

    // Makes the UI script context and its globals unless it exists; whether
    // it exists afterwards (false without a script engine).
    static bool initialize();
    // Releases the UI script context, then the global ScriptObjectList (and
    // with it the engine); the application's clean-up.
    static void terminate();
    // The UI script context; null while there is none.
    [[nodiscard]] static UIScriptContext* global();

    // Takes over the engine context's reference; becomes the global context
    // when there is none.
    explicit UIScriptContext(IScriptContext* context);
    ~UIScriptContext() override;

    // Defines the global objects, classes and functions. True.
    bool registerGlobals();
    // Attaches "port" and "view" to the view, or detaches them (null).
    // Anything that is not a view is ignored.
    void attachView(UView* view);

private:
    // Held by the engine, not counted here.
    USDrawDevice* portObject = nullptr;
    USView* viewObject = nullptr;
};

class UIScript : public FScript
{
public:
    DECLARE_CMOBJECT_CLASS(UIScript, FScript)

    // A compiled handle of the global UI script context.
    explicit UIScript(void* script);
    // The text compiled in the global UI script context; null without one,
    // for an empty text or when the engine refuses it. sourceName may be
    // null.
    [[nodiscard]] static UIScript* compile(const char* text, const char* sourceName);

    // Runs the script with "port" and "view" attached to the view for the
    // run (a null view leaves them as they are). False when it failed.
    bool runWithView(UView* view);
};
