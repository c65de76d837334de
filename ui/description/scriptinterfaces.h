#pragma once

// The contract between the framework and a script engine. The framework runs
// scripts in a language it does not implement: a component of the category
// "ScriptEngine" (ScriptObjectList) provides IScriptEngine, and every engine
// context it makes speaks IScriptContext. Framework objects that scripts see
// implement IScriptObject and describe themselves with a ScriptClassInfo;
// the engine reports script errors to an IScriptErrorHandler.
//
// Records keep their fields in the order below with native pointers. Every
// operation that answers an int32 answers 0 for success; the framework reads
// no other code. Values travel as FVariants: an engine-made text comes owned
// (kOwner, allocated with the C allocator), and kFunction carries the
// engine's opaque handle of a script function.
//
// Threads: main thread only, on both sides.

#include "base/funknown.h"
#include "base/fvariant.h"

#include <cstdint>

class IScriptContext;
class IScriptObject;

// Passed with a script text to be compiled.
struct ScriptSourceInfo
{
    std::int32_t size = sizeof(ScriptSourceInfo);
    const char* sourceName = nullptr;
    std::int32_t reserved = 0;
};

// What the engine tells the error handler about a script error.
struct ScriptError
{
    std::int32_t reserved[2] = {0, 0};
    std::int32_t number = 0;
    const char* text = nullptr; // printed in single quotes
    const char* sourceName = nullptr;
    std::int32_t line = 0;
    std::int32_t reserved2 = 0;
    const char* detail = nullptr; // printed last
};

// The arguments of a method call, a create function or a script function.
struct ScriptArguments
{
    std::int32_t count = 0;
    const FVariant* values = nullptr;
    // The engine context of the caller; read only by create functions and
    // null when the framework calls a script function.
    IScriptContext* context = nullptr;
};

struct ScriptPropertyInfo
{
    std::int8_t id;
    const char* name;
    std::int32_t flags;
};

struct ScriptMethodInfo
{
    std::int8_t id;
    const char* name;
    std::int32_t argumentCount;
    std::int32_t flags;
};

// One static record per script class. A class without properties or
// methods has a table of one placeholder entry (kNoEntry, empty name).
struct ScriptClassInfo
{
    static constexpr std::int8_t kNoEntry = -128;

    char name[100];
    // The constructor of the class: a new object with one reference for
    // the caller, or null.
    IScriptObject* (*create)(const ScriptArguments* arguments);
    std::int32_t propertyCount;
    const ScriptPropertyInfo* properties;
    std::int32_t methodCount;
    const ScriptMethodInfo* methods;
};

// The receiver of script errors; a bare table of one operation.
class IScriptErrorHandler
{
public:
    virtual void reportError(void* engineData, const ScriptError* error) = 0;

protected:
    ~IScriptErrorHandler() = default;
};

// An object as scripts see it. Each operation answers 0 when it handled the
// request, 1 when it did not. An object result marked kOwner hands a new
// reference to the caller; without it the object is lent.
class IScriptObject : public FUnknown
{
public:
    [[nodiscard]] virtual const ScriptClassInfo* getClassInfo() = 0;
    virtual std::int32_t setProperty(std::int8_t id, const FVariant* value) = 0;
    virtual std::int32_t getProperty(std::int8_t id, FVariant* out) = 0;
    virtual std::int32_t invoke(std::int8_t method, const ScriptArguments* arguments, FVariant* result) = 0;

    static constexpr FUID iid{0x2E7C3C7C, 0x5DFA4340, 0xBD91244A, 0x51679FE7};
};

// A host function that scripts call by name.
using ScriptHostFunction = std::int32_t (*)(const ScriptArguments* arguments, FVariant* result);

// One engine context: its own global objects, classes and scripts.
class IScriptContext : public FUnknown
{
public:
    virtual void setHost(FUnknown* host) = 0;
    [[nodiscard]] virtual FUnknown* getHost() = 0;
    virtual void setErrorHandler(IScriptErrorHandler* handler) = 0;
    // Reports an error the framework found as a script error.
    virtual void reportError(const char* text, std::int32_t reserved) = 0;
    virtual void defineClass(const ScriptClassInfo* info) = 0;
    // The engine takes over the object's creation reference.
    virtual void defineObject(const char* name, IScriptObject* object) = 0;
    virtual void defineFunction(const char* name, ScriptHostFunction function, std::int32_t argumentCount,
                                std::int32_t flags) = 0;
    // script receives an opaque handle, released with releaseScript.
    virtual std::int32_t compile(void** script, const char* text, std::int32_t length, std::int32_t reserved,
                                 const ScriptSourceInfo* info) = 0;
    // result may be null.
    virtual std::int32_t run(void* script, FVariant* result) = 0;
    virtual void releaseScript(void* script) = 0;
    virtual std::int32_t callFunction(std::int32_t reserved, void* function, const ScriptArguments* arguments,
                                      FVariant* result) = 0;
};

// The engine component's own interface.
class IScriptEngine : public FUnknown
{
public:
    // hostContext: the services the program offers components.
    virtual std::int32_t initialize(FUnknown* hostContext) = 0;
    // On success context holds a new engine context with one reference for
    // the caller.
    virtual std::int32_t createContext(IScriptContext** context, std::int32_t reserved) = 0;

    static constexpr FUID iid{0xFA57B748, 0x74B14BD8, 0x9E19D58E, 0x8F047380};
};
