#pragma once

// GEditModifiers: one named set of edit modifiers: for each action of a
// feature ("Copy", "Reset to Default Value", ...) the modifier keys the
// user must hold for it, as bits (1 Shift, 2 Alt, 4 Ctrl, 8 Meta; 0 none).
// The actions keep the order in which they were first assigned.
//
// Stored as one text per action, named by the action: the keys joined by
// "+" in the order Shift, Ctrl, Alt, Meta ("Shift+Ctrl"), or "none".
// Restoring reads only the actions the set has (a stored text for an
// unknown action is ignored, so a file never adds actions) and refuses a
// result in which two actions need the same keys: the set then stays as it
// was.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>
#include <string>
#include <vector>

class GEditModifiers : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(GEditModifiers, CmObject)

    // An unnamed, empty set.
    GEditModifiers() = default;
    explicit GEditModifiers(const char* name);
    GEditModifiers(const GEditModifiers& other) = default;
    CmObject* clone() const override { return new GEditModifiers(*this); }

    // The 8-bit name.
    [[nodiscard]] const char* getName() const;

    // Sets the action's keys, adding the action at the end when missing.
    void setModifiers(const char* action, std::int32_t modifiers);
    // 0 when the set has no such action.
    [[nodiscard]] std::int32_t getModifiers(const char* action) const;
    [[nodiscard]] bool hasAction(const char* action) const;

    [[nodiscard]] std::int32_t count() const { return static_cast<std::int32_t>(assignments.size()); }
    // Null outside the set.
    [[nodiscard]] const char* getActionName(std::int32_t index) const;
    // 0 outside the set.
    [[nodiscard]] std::int32_t getModifiersAt(std::int32_t index) const;
    // False outside the set.
    bool setModifiersAt(std::int32_t index, std::int32_t modifiers);
    // Two different actions need the same keys (other than none).
    [[nodiscard]] bool hasConflict() const;

    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    // The stored text of a combination, and the combination of a text: any
    // text that names no key ("none" among them) reads as 0.
    [[nodiscard]] static std::string modifiersToText(std::int32_t modifiers);
    [[nodiscard]] static std::int32_t textToModifiers(const char* text);

private:
    struct Assignment
    {
        std::string action;
        std::int32_t modifiers = 0;
    };
    [[nodiscard]] std::int32_t indexOf(const char* action) const;

    FString name;
    std::vector<Assignment> assignments;
};
