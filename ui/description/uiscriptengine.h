#pragma once

// UIScriptEngine: what runs the scripts of UI descriptions (a description's
// "onLoad" script, the "script:" and "inline:" handlers of switches). No
// engine ships with the program: scripts run only once a component installs
// one. Without an engine a script does nothing, and the first script asked
// to run says so on the debug output. Main thread only.

#include <cstdint>

class UIScriptEngine
{
public:
    virtual ~UIScriptEngine() = default;

    // Runs a script text. sourceName names it in messages ("skin.xml@onLoad");
    // view is the view the script serves, null for none. True when it ran.
    [[nodiscard]] virtual bool run(const char* sourceName, const char* script, void* view) = 0;

    // Null removes the engine; the caller keeps ownership.
    static void install(UIScriptEngine* engine);
    [[nodiscard]] static UIScriptEngine* installed();
    // Runs through the installed engine; false without one.
    static bool runScript(const char* sourceName, const char* script, void* view);
};
