#pragma once

// FScriptContext: the framework's side of one engine context. It owns the
// engine context's reference, receives its script errors and writes them to
// its console as "source(line): Error number: 'text' detail". Without a
// console, errors go nowhere; nothing in the framework sets one, an
// application that wants to see script errors does.
//
// FScript is one compiled script of a context; it keeps the context alive.
//
// ScriptConsole is where a context writes: the application's console
// behind a small seam (the console belongs to a library above this one).
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "ui/description/scriptinterfaces.h"

class CmVariant;

class ScriptConsole
{
public:
    // Writes the line on the main thread, later.
    virtual void deferWrite(const ConstString& text) = 0;

protected:
    ~ScriptConsole() = default;
};

class FScriptContext : public CmObject, public IScriptErrorHandler
{
public:
    DECLARE_CMOBJECT_CLASS(FScriptContext, CmObject)

    // Takes over the caller's reference to the engine context, then hands it
    // this object as its error handler and as its host.
    explicit FScriptContext(IScriptContext* context);
    ~FScriptContext() override;
    FScriptContext(const FScriptContext&) = delete;
    FScriptContext& operator=(const FScriptContext&) = delete;
    // Contexts are never copied: a copy would share the engine context.
    CmObject* clone() const override { return nullptr; }

    [[nodiscard]] IScriptContext* getEngineContext() const { return engineContext; }

    // The engine's handle of the compiled text, null for a null or empty
    // text or when the engine refuses it (it reports why through the error
    // handler). A negative length means up to the terminator.
    [[nodiscard]] void* compile(const char* text, std::int32_t length, const ScriptSourceInfo* info);

    // Not owned; null for none. The console must outlive its use here.
    void setConsole(ScriptConsole* console) { this->console = console; }
    [[nodiscard]] ScriptConsole* getConsole() const { return console; }

    // IScriptErrorHandler.
    void reportError(void* engineData, const ScriptError* error) override;

    // The text a script error is reported with.
    [[nodiscard]] static String formatError(const ScriptError& error);

private:
    IScriptContext* engineContext;
    ScriptConsole* console = nullptr;
};

class FScript : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FScript, CmObject)

    // Keeps the handle (released with the script) and a reference to the
    // context.
    FScript(void* script, FScriptContext* context);
    ~FScript() override;
    FScript(const FScript&) = delete;
    FScript& operator=(const FScript&) = delete;
    // A copy would release the engine's handle twice.
    CmObject* clone() const override { return nullptr; }

    // Runs the script; with a result object, its result is copied into it
    // when the run succeeded (the object is left as it was otherwise).
    [[nodiscard]] bool run(CmVariant* result = nullptr);

    [[nodiscard]] FScriptContext* getContext() const { return context; }

private:
    void* script;
    FScriptContext* context;
};
