#pragma once

// GMacroCommand: a command of the category "Macro" that fires other
// commands in order and records their undoable work as one undo step (a
// command group of the undo history). Macros are bound to keys and listed
// in macro menus like any command; the command manager makes them while
// macros are enabled.
//
// The steps are held with a reference each, so a step stays valid when its
// command is removed from the manager. A macro never becomes a step of
// itself, directly or through other macros: it would fire without end.
//
// Threads: main thread only.

#include "editing/commands/gcommand.h"

#include <vector>

class GMacroCommand : public GCommand
{
public:
    DECLARE_CMOBJECT_CLASS(GMacroCommand, GCommand)

    static constexpr const char* kCategory = "Macro";

    GMacroCommand() : GCommand(kCategory) {}
    // The title is the translated name; the key becomes a default key.
    GMacroCommand(const char* name, const UKeyCode& key);
    // Without a title the translated name.
    GMacroCommand(const char* name, const char16_t* title);
    GMacroCommand(const GMacroCommand& other);
    GMacroCommand& operator=(const GMacroCommand&) = delete;
    ~GMacroCommand() override;
    CmObject* clone() const override { return new GMacroCommand(*this); }

    // Fires the steps in order, each after the previous one's posted work
    // was delivered, until one refuses (-1). 0 with a modal dialog open or
    // without steps. The outermost macro answers 1 when its group was
    // recorded, else (and an inner macro always) the last step's answer.
    std::int32_t fire(std::int32_t keyCode) override;
    // The first step's answer; false without steps.
    bool canFire(FMessage* message) override;

    // The command found or made in the global manager, appended; null for
    // an empty name or without a manager.
    GCommand* addCommand(const char* category, const char* name, const char16_t* title = nullptr);
    // Removes the step that is the registered command of that name.
    bool removeCommand(const char* category, const char* name);
    // A macro that would lead back to this one is not taken.
    void addStep(GCommand* command);
    // Appended when the index lies outside.
    void insertStep(GCommand* command, std::int32_t index);
    // Whether the command was a step (its first occurrence goes).
    bool removeStep(GCommand* command);
    const std::vector<GCommand*>& getSteps() const { return steps; }

    // Undo and Redo cannot be steps of a macro.
    static bool isCommandAllowed(const char* category, const char* name);

private:
    // True when the command is this macro or a step of it, at any depth.
    bool reaches(const GCommand* command) const;

    std::vector<GCommand*> steps;
};
