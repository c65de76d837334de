/*
 * Keeps the engine in an unowned file-level pointer that runScript reads on every call; null
 * source names and texts are replaced by empty strings, so runScript never passes the engine null
 * for either.
 */
#include "ui/description/uiscriptengine.h"

#include "platform/win32.h"

namespace
{
UIScriptEngine* engine = nullptr;
bool toldMissing = false;
} // namespace

void UIScriptEngine::install(UIScriptEngine* newEngine)
{
    engine = newEngine;
}

UIScriptEngine* UIScriptEngine::installed()
{
    return engine;
}

bool UIScriptEngine::runScript(const char* sourceName, const char* script, void* view)
{
    if (engine)
        return engine->run(sourceName ? sourceName : "", script ? script : "", view);
    if (!toldMissing)
    {
        toldMissing = true;
        OutputDebugStringA("UI scripts do not run: no script engine is installed.\n");
    }
    return false;
}
