// Undo history cost: undoing and redoing 100,000 small actions through an
// action processor, beside applying the same changes directly to the same
// targets in the same run. Each action is one target that sets one element
// of a document (an array of numbers) and sets the old value back on undo.
// The direct baseline calls the targets' own undo and redo steps in the
// same order, so the ratio of the two times is what the history adds on top
// of the changes themselves (the aim: within 3x).
//
// A second baseline takes the same steps through the targets' undoable
// face (IAction::execute, a virtual call and the target's state), which any
// history has to call; the first is the change itself, inlined.
//
// The history is measured alone, then with the update handler that tells a
// processor's dependents of every step, and last as in the program, where
// an application object is there to be sent "UpdateEditMenus". Nobody
// watches the processor here, which the processor tells from the handler's
// published bucket counts without a call; the lock and lookup come only
// when other objects in the processor's bucket have dependents. The menu
// update is posted once for the whole walk (the application's idle turn
// never comes here): a step finds the one posted still waiting.
//
// The history's memory per action is reported as the counter
// history_bytes_per_action: the heap that 100,000 performed actions take,
// less the heap of the same 100,000 targets held in a plain array.
//
// Run: undo_benchmark (release build).

#include "base/fmessenger.h"
#include "base/updatehandler.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gactionprocessor.h"
#include "editing/commands/gactiontarget.h"
#include "ui/shell/uapplication.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
constexpr std::int32_t kActions = 100000;

// The application's frame window stays in memory: the benchmark shows
// nothing and needs no display (it is made after the static initialisers).
[[maybe_unused]] const bool headless = setenv("QF_HEADLESS", "1", 1) == 0;

class SetValueTarget : public GActionTarget
{
public:
    SetValueTarget(std::vector<std::int32_t>& document, std::int32_t index, std::int32_t value)
        : document(document), index(index), newValue(value)
    {
    }
    bool doIt() override
    {
        oldValue = document[static_cast<std::size_t>(index)];
        document[static_cast<std::size_t>(index)] = newValue;
        return true;
    }
    bool undoIt() override
    {
        document[static_cast<std::size_t>(index)] = oldValue;
        return true;
    }
    bool redoIt() override
    {
        document[static_cast<std::size_t>(index)] = newValue;
        return true;
    }

private:
    std::vector<std::int32_t>& document;
    std::int32_t index;
    std::int32_t newValue;
    std::int32_t oldValue = 0;
};

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void directChanges(benchmark::State& state)
{
    std::vector<std::int32_t> document(1000, 0);
    std::vector<SetValueTarget*> targets;
    const std::size_t before = heapInUse();
    for (std::int32_t i = 0; i < kActions; ++i)
    {
        targets.push_back(new SetValueTarget(document, i % 1000, i));
        (void)targets.back()->execute(IAction::kDo);
    }
    const std::size_t after = heapInUse();
    for (auto _ : state)
    {
        for (auto at = targets.rbegin(); at != targets.rend(); ++at)
            (*at)->undoIt();
        for (SetValueTarget* target : targets)
            target->redoIt();
        benchmark::DoNotOptimize(document.data());
    }
    state.counters["target_bytes_per_action"] = static_cast<double>(after - before) / kActions;
    for (SetValueTarget* target : targets)
        target->release();
}

// The same steps through each target's undoable face (IAction::execute), as
// every history must call them: what the history adds beyond that is its
// own bookkeeping.
void targetSteps(benchmark::State& state)
{
    std::vector<std::int32_t> document(1000, 0);
    std::vector<IAction*> targets;
    for (std::int32_t i = 0; i < kActions; ++i)
    {
        targets.push_back(new SetValueTarget(document, i % 1000, i));
        (void)targets.back()->execute(IAction::kDo);
    }
    for (auto _ : state)
    {
        for (auto at = targets.rbegin(); at != targets.rend(); ++at)
            (void)(*at)->execute(IAction::kUndo);
        for (IAction* target : targets)
            (void)target->execute(IAction::kRedo);
        benchmark::DoNotOptimize(document.data());
    }
    for (IAction* target : targets)
        target->release();
}

void undoRedo(benchmark::State& state)
{
    std::vector<std::int32_t> document(1000, 0);
    std::vector<SetValueTarget*> targets;
    const std::size_t before = heapInUse();
    for (std::int32_t i = 0; i < kActions; ++i)
        targets.push_back(new SetValueTarget(document, i % 1000, i));
    const std::size_t targetsOnly = heapInUse();
    auto* processor = new GActionProcessor;
    for (SetValueTarget* target : targets)
    {
        auto* action = new GAction("Edit", "Set");
        action->addObject(target, false);
        (void)processor->perform(action, u"Set Value");
        action->release();
    }
    const std::size_t withHistory = heapInUse();
    for (auto _ : state)
    {
        for (std::int32_t i = 0; i < kActions; ++i)
            (void)processor->undo();
        for (std::int32_t i = 0; i < kActions; ++i)
            (void)processor->redo();
        benchmark::DoNotOptimize(document.data());
    }
    state.counters["history_bytes_per_action"] =
        static_cast<double>(withHistory - targetsOnly) / kActions;
    state.counters["target_bytes_per_action"] = static_cast<double>(targetsOnly - before) / kActions;
    processor->release();
}

// The history alone: no update handler is installed yet, so a change
// notification ends at once.
void historyUndoRedo(benchmark::State& state)
{
    undoRedo(state);
}

// The update handler looks for the processor's dependents at every step.
void historyUndoRedoNotifying(benchmark::State& state)
{
    UpdateHandler::instance(true);
    undoRedo(state);
}

// As in the program: an application object takes the menu updates.
void historyUndoRedoWithApplication(benchmark::State& state)
{
    UApplication application(1, u"UndoBenchmark");
    undoRedo(state);
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(&application);
}
} // namespace

// In this order: the update handler, once made, stays.
BENCHMARK(directChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(targetSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(historyUndoRedo)->Unit(benchmark::kMillisecond);
BENCHMARK(historyUndoRedoNotifying)->Unit(benchmark::kMillisecond);
BENCHMARK(historyUndoRedoWithApplication)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
