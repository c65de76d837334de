#pragma once

// OneTimeProcedure: work that a source file registers from its static
// initialisers and that runs once the application object exists (start-up
// procedures) or when the application ends (exit procedures).
//
// Procedures run by ascending order number, compared unsigned; procedures of
// one order run in the order in which they were registered, which is the
// link order of their source files. The application runs the start-up
// procedures in passes (runInit with 0, then 99, then 100) and the exit
// procedures once.

#include "base/torderedarray.h"

#include <cstdint>

class OneTimeProcedure;

// Orders the procedure lists by order number.
struct OneTimeProcedureSorter
{
    OneTimeProcedure* procedure = nullptr;

    bool operator<(const OneTimeProcedureSorter& other) const;
    bool operator==(const OneTimeProcedureSorter& other) const;
};

class OneTimeProcedure
{
public:
    // A start-up procedure returns false to stop the start-up.
    using Procedure = bool (*)();

    // Registers the record (never freed; usually a global) in the start-up
    // list (isInit true) or the exit list.
    OneTimeProcedure(bool isInit, Procedure procedure, const char* name, std::uint32_t order);
    OneTimeProcedure(const OneTimeProcedure&) = delete;
    OneTimeProcedure& operator=(const OneTimeProcedure&) = delete;

    // Runs the start-up procedures up to the order `level`; later ones stay
    // for a later pass. When one fails, the rest are discarded and the result
    // is false; once all have run (or one failed) further passes find nothing
    // and answer true.
    static bool runInit(std::uint32_t level);
    // Runs every exit procedure, but only when a start-up pass ran before;
    // the exit list is freed either way. Always true.
    static bool runTerminate();
    // Frees both lists without running anything (a failed start-up).
    static void freeLists();

    using List = TOrderedArray<OneTimeProcedureSorter>;

    // For tests: while alive, registration and the run functions work on
    // fresh, empty lists; the program's lists come back when it goes.
    class IsolatedLists
    {
    public:
        IsolatedLists();
        IsolatedLists(const IsolatedLists&) = delete;
        IsolatedLists& operator=(const IsolatedLists&) = delete;
        ~IsolatedLists();

    private:
        List* savedInitList;
        List* savedTerminateList;
        bool savedInitStarted;
        List* savedRegisteredInit;
        List* savedRegisteredTerminate;
    };

    // For tests that run a whole application more than once in one
    // process: while alive, the run functions work on every record as
    // registered, as a fresh process has them (the previous run consumed
    // its lists); the lists of before come back when it goes.
    class RegisteredLists
    {
    public:
        RegisteredLists();
        RegisteredLists(const RegisteredLists&) = delete;
        RegisteredLists& operator=(const RegisteredLists&) = delete;
        ~RegisteredLists();

    private:
        List* savedInitList;
        List* savedTerminateList;
        bool savedInitStarted;
    };

    const char* const name;
    const std::uint32_t order;
    const Procedure procedure;
};

inline bool OneTimeProcedureSorter::operator<(const OneTimeProcedureSorter& other) const
{
    return procedure->order < other.procedure->order;
}

inline bool OneTimeProcedureSorter::operator==(const OneTimeProcedureSorter& other) const
{
    return procedure->order == other.procedure->order;
}
