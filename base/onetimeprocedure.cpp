/*
 * Keeps start-up and exit procedures in ordered lists that the constructor fills and the run
 * functions use up. Each record enters two lists: a working list, which runInit and runTerminate
 * consume, and a registered list, from which RegisteredLists rebuilds the working one. initStarted
 * links the two runs, as exit procedures need an earlier runInit call. The guard classes swap
 * these shared pointers and put them back, so nested guards must end in reverse order.
 */
#include "base/onetimeprocedure.h"

namespace
{

// Both lists are created by the first registration; they are plain pointers,
// so they are valid (null) before any static initialiser runs.
OneTimeProcedure::List* initList = nullptr;
OneTimeProcedure::List* terminateList = nullptr;
bool initStarted = false;
// Every record as registered, which the run functions do not consume; kept
// for the whole process.
OneTimeProcedure::List* registeredInit = nullptr;
OneTimeProcedure::List* registeredTerminate = nullptr;

constexpr std::int32_t kListGrowth = 10;

void addTo(OneTimeProcedure::List*& list, OneTimeProcedure* record)
{
    if (!list)
        list = new OneTimeProcedure::List(0, kListGrowth);
    list->add({record});
}

OneTimeProcedure::List* copyOf(OneTimeProcedure::List* list)
{
    if (!list)
        return nullptr;
    auto* copy = new OneTimeProcedure::List(0, kListGrowth);
    for (std::int32_t i = 0; i < list->count(); ++i)
        copy->add(*list->at(i));
    return copy;
}

} // namespace

OneTimeProcedure::OneTimeProcedure(bool isInit, Procedure procedure, const char* name, std::uint32_t order)
    : name(name), order(order), procedure(procedure)
{
    addTo(isInit ? initList : terminateList, this);
    addTo(isInit ? registeredInit : registeredTerminate, this);
}

bool OneTimeProcedure::runInit(std::uint32_t level)
{
    initStarted = true;
    if (!initList)
        return true;
    bool succeeded = true;
    for (std::int32_t i = 0; i < initList->count(); ++i)
    {
        const OneTimeProcedure* record = initList->at(i)->procedure;
        // The list is ordered, so the first record above level ends the pass, and i is then the
        // number of records already run. With orders 0, 50 and 200 and level 99 the loop stops at
        // i = 2, and two removals from the front leave 200.
        if (record->order > level)
        {
            // The rest waits for a later pass.
            while (i-- > 0)
                initList->removeAt(0);
            return true;
        }
        if (record->procedure && !record->procedure())
        {
            succeeded = false;
            break;
        }
    }
    delete initList;
    initList = nullptr;
    return succeeded;
}

bool OneTimeProcedure::runTerminate()
{
    // The results of exit procedures are ignored, so one that returns false does not stop the
    // others.
    if (terminateList && initStarted)
        for (std::int32_t i = 0; i < terminateList->count(); ++i)
            if (const Procedure procedure = terminateList->at(i)->procedure->procedure)
                procedure();
    delete terminateList;
    terminateList = nullptr;
    return true;
}

void OneTimeProcedure::freeLists()
{
    delete initList;
    initList = nullptr;
    delete terminateList;
    terminateList = nullptr;
}

OneTimeProcedure::IsolatedLists::IsolatedLists()
    : savedInitList(initList), savedTerminateList(terminateList), savedInitStarted(initStarted),
      savedRegisteredInit(registeredInit), savedRegisteredTerminate(registeredTerminate)
{
    initList = nullptr;
    terminateList = nullptr;
    initStarted = false;
    registeredInit = nullptr;
    registeredTerminate = nullptr;
}

OneTimeProcedure::IsolatedLists::~IsolatedLists()
{
    // Frees the lists made during the guard's life; this must come before the saved pointers
    // overwrite them.
    freeLists();
    delete registeredInit;
    delete registeredTerminate;
    initList = savedInitList;
    terminateList = savedTerminateList;
    initStarted = savedInitStarted;
    registeredInit = savedRegisteredInit;
    registeredTerminate = savedRegisteredTerminate;
}

OneTimeProcedure::RegisteredLists::RegisteredLists()
    : savedInitList(initList), savedTerminateList(terminateList), savedInitStarted(initStarted)
{
    // Works on copies, because the run functions delete their lists and the registered ones must
    // last for the next guard.
    initList = copyOf(registeredInit);
    terminateList = copyOf(registeredTerminate);
    initStarted = false;
}

OneTimeProcedure::RegisteredLists::~RegisteredLists()
{
    freeLists();
    initList = savedInitList;
    terminateList = savedTerminateList;
    initStarted = savedInitStarted;
}
