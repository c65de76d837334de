/*
 * Runs a list of commands as one command and gathers their undoable work in one command group.
 * Steps are found or created through the command manager and held by reference; insertion refuses
 * a step that leads back to this macro, which keeps the nesting free of cycles and lets firing
 * end. Firing works on a copy of the list, lets the controller idle between steps, and closes the
 * group it opened even when a step refuses.
 */
#include "editing/commands/gmacrocommand.h"

#include "editing/commands/gactionprocessor.h"
#include "editing/commands/gcommandmanager.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"

#include <algorithm>
#include <cstring>

MetaClass GMacroCommand::metaClassRecord("GMacroCommand", createObject<GMacroCommand>, nullptr,
                                         &GCommand::metaClassRecord);

namespace
{
constexpr std::int32_t kModalDialogType = 2;
}

GMacroCommand::GMacroCommand(const char* name, const UKeyCode& key) : GCommand(kCategory, name)
{
    addDefaultKey(key);
}

GMacroCommand::GMacroCommand(const char* name, const char16_t* title) : GCommand(kCategory, name, title) {}

GMacroCommand::GMacroCommand(const GMacroCommand& other) : GCommand(other), steps(other.steps)
{
    for (GCommand* step : steps)
        step->addRef();
}

GMacroCommand::~GMacroCommand()
{
    for (GCommand* step : steps)
        step->release();
}

std::int32_t GMacroCommand::fire(std::int32_t keyCode)
{
    UDesktop* desktop = UDesktop::get();
    if (steps.empty() || (desktop && desktop->findWindowByType(kModalDialogType)))
        return 0;
    // False when a group is already open, as in a macro fired by another; only the macro that
    // opened the group ends it.
    const bool opened = GActionProcessor::beginCommandGroup();
    UApplication* application = UApplication::get();
    UController* controller = application ? application->getController() : nullptr;
    const bool wasTracking = controller ? controller->setMenuTracking(true) : false;

    // A step may remove this macro from the manager: hold the steps.
    const std::vector<GCommand*> firing = steps;
    for (GCommand* step : firing)
        step->addRef();
    std::int32_t answer = 0;
    for (GCommand* step : firing)
    {
        // A refusal skips the remaining steps, but the references, menu tracking and group are
        // still put in order below.
        answer = step->fire(keyCode);
        if (answer == -1)
            break;
        if (controller)
            controller->onIdle(false);
    }
    for (GCommand* step : firing)
        step->release();

    // Puts back the earlier state instead of clearing it, so an inner macro leaves tracking on for
    // the outer one.
    if (controller)
        controller->setMenuTracking(wasTracking);
    if (opened)
    {
        String title(getTitle());
        if (title.isEmpty())
            title.assign(getName());
        // A recorded group answers 1 even if a later step refused: step answers 1, -1 give 1 here,
        // but -1 when nothing was recorded.
        if (GActionProcessor::endCommandGroup(title.text16()))
            return 1;
    }
    return answer;
}

bool GMacroCommand::canFire(FMessage*)
{
    return !steps.empty() && steps.front()->canFire(nullptr);
}

GCommand* GMacroCommand::addCommand(const char* category, const char* name, const char16_t* title)
{
    GCommandManager* manager = GCommandManager::instance();
    if (!manager || !category || !*category || !name || !*name)
        return nullptr;
    GCommand* command = manager->findCommand(category, name);
    if (!command)
        command = manager->createCommand(category, name, nullptr, title);
    addStep(command);
    return command;
}

bool GMacroCommand::removeCommand(const char* category, const char* name)
{
    GCommandManager* manager = GCommandManager::instance();
    GCommand* command = manager ? manager->findCommand(category, name) : nullptr;
    return command && removeStep(command);
}

void GMacroCommand::addStep(GCommand* command)
{
    insertStep(command, -1);
}

bool GMacroCommand::reaches(const GCommand* command) const
{
    // The list grows while it is walked, hence the index. Each macro enters once, however many
    // paths lead to it. With A holding B and B holding C, adding A to C asks A.reaches(C): the
    // list grows to A, B, C, finds C, and A is refused.
    std::vector<const GMacroCommand*> work{this};
    for (std::size_t next = 0; next < work.size(); ++next)
    {
        if (work[next] == command)
            return true;
        for (GCommand* step : work[next]->steps)
            if (auto* macro = dynamic_cast<const GMacroCommand*>(step);
                macro && std::find(work.begin(), work.end(), macro) == work.end())
                work.push_back(macro);
    }
    return false;
}

void GMacroCommand::insertStep(GCommand* command, std::int32_t index)
{
    auto* macro = dynamic_cast<GMacroCommand*>(command);
    if (!command || (macro && macro->reaches(this)))
        return;
    command->addRef();
    if (index < 0 || index >= static_cast<std::int32_t>(steps.size()))
        steps.push_back(command);
    else
        steps.insert(steps.begin() + index, command);
}

bool GMacroCommand::removeStep(GCommand* command)
{
    const auto found = std::find(steps.begin(), steps.end(), command);
    if (found == steps.end())
        return false;
    // Goes from the list before the release, which may destroy the command.
    steps.erase(found);
    command->release();
    return true;
}

bool GMacroCommand::isCommandAllowed(const char* category, const char* name)
{
    // Restricts the category "Edit" alone; a null category or name passes.
    if (!category || !name || std::strcmp(category, "Edit") != 0)
        return true;
    return std::strcmp(name, "Undo") != 0 && std::strcmp(name, "Redo") != 0;
}
