#pragma once

// TestAction: an action object of the tests, carrying the category and name
// that "Interpret" messages are about, and readTestAction, the action names
// reader that knows it. A test hands the reader to setActionNamesReader in
// place of the command manager's.

#include "base/cmobject.h"
#include "base/fstring.h"

class TestAction : public CmObject
{
public:
    TestAction(const char* category, const char* name) : category(category), name(name) {}
    FString category;
    FString name;
};

inline bool readTestAction(CmObject* action, FString& category, FString& name)
{
    auto* test = dynamic_cast<TestAction*>(action);
    if (!test)
        return false;
    category = test->category;
    name = test->name;
    return true;
}
