#pragma once

// ScriptObjectList: keeps the script engine, the component of the category
// "ScriptEngine" that the component registry makes, and makes engine
// contexts of it. The program ships no engine: until one is installed,
// createContext answers null, and it asks the registry again at every call.
//
// The first list made while there is none becomes the global one; the
// application deletes it at clean-up, after the UI script context.
//
// Threads: main thread only.

#include "ui/description/scriptinterfaces.h"

class ScriptObjectList
{
public:
    ScriptObjectList();
    ~ScriptObjectList();
    ScriptObjectList(const ScriptObjectList&) = delete;
    ScriptObjectList& operator=(const ScriptObjectList&) = delete;

    // The global list; null while there is none.
    [[nodiscard]] static ScriptObjectList* global();

    // A new engine context with one reference for the caller, or null when
    // no engine can be made or it refuses a context. The engine is made and
    // initialised once, by the first call that finds it.
    [[nodiscard]] IScriptContext* createContext();

    [[nodiscard]] bool hasEngine() const { return engine != nullptr; }

private:
    // Both counted; released engine first, then the component.
    IScriptEngine* engine = nullptr;
    FUnknown* component = nullptr;
};
