#pragma once

// DuktapeScriptEngine: a script engine component for the tests, on the
// embeddable ECMAScript engine of Debian's duktape-dev. It speaks the
// framework's engine contract (scriptinterfaces.h), so tests compile and run
// real scripts through the framework's own host side.
//
// How scripts see the framework's objects: a global object or an object of
// a defined class is a script object with accessors for the named
// properties and functions for the named methods of its class record; a
// method that the object does not handle throws a TypeError naming the
// class and method. Script functions passed to the framework (a timer's
// "onTimer") become function handles. Numbers with an integral value pass
// as integers, others as doubles; true and false pass as nothing.
//
// Each run and function call may take at most the context's time limit
// (kDefaultLimitMs unless set); a script that runs longer is stopped with
// a RangeError, which the error handler hears like any other error.
//
// DuktapeScriptRegistry is the component registry the tests install: it
// offers the engine as component 0 of the category "ScriptEngine", or
// nothing when made empty.
//
// Threads: main thread only.

#include "base/componentcategories.h"
#include "ui/description/scriptinterfaces.h"

#include <atomic>
#include <cstdint>

class DuktapeScriptEngine : public IScriptEngine
{
public:
    static constexpr std::int32_t kDefaultLimitMs = 500;

    DuktapeScriptEngine() = default;
    virtual ~DuktapeScriptEngine() = default;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return ++references; }
    std::uint32_t release() override;

    std::int32_t initialize(FUnknown* hostContext) override;
    std::int32_t createContext(IScriptContext** context, std::int32_t reserved) override;

    // How many engines and contexts exist now (for the tests' checks).
    static std::int32_t livingEngines();
    static std::int32_t madeContexts();

private:
    std::atomic<std::uint32_t> references{1};
    bool initialized = false;
};

class DuktapeScriptRegistry : public ComponentCategories
{
public:
    // offerEngine false: the category is empty, as in the shipped program.
    explicit DuktapeScriptRegistry(bool offerEngine = true);
    ~DuktapeScriptRegistry();
    DuktapeScriptRegistry(const DuktapeScriptRegistry&) = delete;
    DuktapeScriptRegistry& operator=(const DuktapeScriptRegistry&) = delete;

    std::int32_t countCategory(const char* category) override;
    FUnknown* createByIndex(const char* category, std::int32_t index) override;
    FUnknown* createInCategory(FUnknown*, FUnknown*, const char*, std::int32_t) override { return nullptr; }
    FUnknown* createByName(const char* category, const char* name) override;
    FUnknown* getHostContext() override { return nullptr; }

    // How often a component of the category was asked for.
    std::int32_t requests = 0;

private:
    bool offerEngine;
    ComponentCategories* previous;
};

// The limit of every run and call of contexts made from now on.
void setDuktapeTimeLimit(std::int32_t milliseconds);
