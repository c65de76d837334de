/*
 * Ties an engine context and its script handles to counted objects. compile hands out a raw
 * handle, which an FScript takes together with a reference to the context; running and releasing
 * the script then reach the engine through that context. Errors flow the other way: the engine
 * calls reportError, which formats a line and defers it to the console.
 */
#include "ui/description/fscriptcontext.h"

#include "base/cmvariant.h"
#include "base/fstring.h"

#include <cstring>

MetaClass FScriptContext::metaClassRecord("FScriptContext", nullptr, nullptr, &CmObject::metaClassRecord);
MetaClass FScript::metaClassRecord("FScript", nullptr, nullptr, &CmObject::metaClassRecord);

FScriptContext::FScriptContext(IScriptContext* context) : engineContext(context)
{
    if (engineContext)
    {
        engineContext->setErrorHandler(this);
        engineContext->setHost(static_cast<CmObject*>(this));
    }
}

FScriptContext::~FScriptContext()
{
    if (engineContext)
        engineContext->release();
}

void* FScriptContext::compile(const char* text, std::int32_t length, const ScriptSourceInfo* info)
{
    if (!text || !*text || !engineContext)
        return nullptr;
    // Only a negative length is measured; 0 with a text that is not empty goes to the engine as 0.
    if (length < 0)
        length = static_cast<std::int32_t>(std::strlen(text));
    void* script = nullptr;
    if (engineContext->compile(&script, text, length, 0, info) != 0)
        return nullptr;
    return script;
}

String FScriptContext::formatError(const ScriptError& error)
{
    String number;
    // The number 0 leaves its place empty, as in "a(3): Error : 'x' y".
    if (error.number != 0)
        number.printf8("%d", error.number);
    String line;
    line.printf8("%s(%d): Error %s: '%s' %s\n", error.sourceName ? error.sourceName : "", error.line,
                 number.text8(), error.text ? error.text : "", error.detail ? error.detail : "");
    return line;
}

void FScriptContext::reportError(void* engineData, const ScriptError* error)
{
    (void)engineData;
    if (!console || !error)
        return;
    String line = formatError(*error);
    line.text16();
    console->deferWrite(line);
}

FScript::FScript(void* handle, FScriptContext* owner) : script(handle), context(owner)
{
    if (context)
        context->addRef();
}

FScript::~FScript()
{
    // The handle goes back to the engine before the context reference is dropped, because that
    // release may destroy the context and give up the engine context with it.
    if (script && context && context->getEngineContext())
        context->getEngineContext()->releaseScript(script);
    if (context)
        context->release();
}

bool FScript::run(CmVariant* result)
{
    IScriptContext* engineContext = context ? context->getEngineContext() : nullptr;
    if (!script || !engineContext)
        return false;
    FVariant answer;
    const bool ran = engineContext->run(script, result ? &answer : nullptr) == 0;
    if (ran && result)
        result->fromFVariant(answer);
    return ran;
}
