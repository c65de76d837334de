#pragma once

// The seam through which values' views reach the user's edit modifiers: the
// modifier keys that a feature's editing variant needs (the reset-to-default
// click of controls and value boxes). The assignments belong to the editing
// library's modifier pool, which lies above the views; it installs its
// service while the program starts (static initialisation), before any
// start-up procedure registers an action. Without a service nothing is
// registered and every caller keeps the keys it would register as its
// default.
//
// Threads: main thread only.

#include <cstdint>

class UValue;

class EditModifierService
{
public:
    virtual ~EditModifierService() = default;

    // Registers the action with its default keys (bits: 1 Shift, 2 Alt,
    // 4 Ctrl, 8 Meta) in the named set, which is made when missing; an
    // action the set has already keeps the keys it has.
    virtual void registerAction(const char* setName, const char* action, std::int32_t modifiers) = 0;
    // The keys assigned to the action; false when the set or the action
    // is unknown.
    [[nodiscard]] virtual bool findModifiers(const char* setName, const char* action, std::int32_t& out) = 0;

    // The installed service, or null.
    static EditModifierService* get();
    // Not owned; null removes it. Answers the one installed before.
    static EditModifierService* install(EditModifierService* service);
};

// The keys of the action through the installed service; without a service,
// or when it does not know the action, the default.
[[nodiscard]] std::int32_t editModifiersOf(const char* setName, const char* action, std::int32_t defaultModifiers);

// The edit modifier of the reset-to-default click, in the set "Controls",
// and its default keys (Control).
constexpr const char* kControlsModifierSet = "Controls";
constexpr const char* kResetToDefaultAction = "Reset to Default Value";
constexpr std::int32_t kResetToDefaultKeys = 4;

// The reset-to-default click of a control on the value: a left click (the
// desktop's last mouse button) with exactly the keys of "Reset to Default
// Value" resets the value to its default as an edit; answers whether it
// did. An assignment of no keys never resets, so that a plain click stays
// an ordinary click.
[[nodiscard]] bool resetToDefaultOnClick(UValue& value);
