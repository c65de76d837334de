#pragma once

// IAction: the face that an undoable operation shows to the action that
// carries it and to the action processors; IActionFilter: the test that
// selects actions and their targets when a history is searched or pruned.

#include "base/funknown.h"

#include <cstdint>

class FObject;
class String;

// Execution states of an action and of each of its targets.
enum ActionState : std::int32_t
{
    kActionNew = 0,
    kActionDone = 1,
    kActionUndone = 2,
    // Carried out but cannot be undone; an action in this state has no
    // targets left.
    kActionNotUndoable = 3,
    // The last step failed; also an action that never received a target.
    kActionFailed = 4,
};

class IActionFilter;

class IAction : public FUnknown
{
public:
    // Execution types of execute.
    static constexpr std::int32_t kDo = 0;
    static constexpr std::int32_t kUndo = 1;
    static constexpr std::int32_t kRedo = 2;

    virtual bool execute(std::int32_t type) = 0;
    virtual std::int32_t getState() = 0;
    // Writes a short text of what the target did; false when it has none.
    virtual bool getDescription(String& description) = 0;
    // Asked of a target of the previous action whether it absorbs the
    // corresponding target of a newer one.
    virtual bool mergeWith(IAction* newer) = 0;
    // Mode 0 tests; mode 1 tests for removal (see GAction::matches).
    virtual bool matchesFilter(IActionFilter* filter, std::int32_t mode) = 0;

    static constexpr FUID iid{0x6E73F99C, 0xCFCD4069, 0x82DAA0D1, 0x0C56795D};
};

// Asked both about whole actions and about single targets. Whoever holds a
// filter deletes it; the search operations only borrow theirs.
class IActionFilter
{
public:
    virtual ~IActionFilter() = default;
    virtual bool matches(FObject* object) = 0;
};
