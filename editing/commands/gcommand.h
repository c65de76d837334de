#pragma once

// GCommand: a named user request, category plus name ("Edit" / "Undo"),
// with a title for menus and editors and the keys it is bound to after a
// reset. Menus, keys, switches and plug-ins fire it; firing turns it into
// an action (GAction) for the global action target. A command fired during
// an idle turn of the controller is posted to the manager as
// "PerformAction" and carried out after the turn; a second one in the same
// turn is refused (-1) rather than silently dropped by the posting queue.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "ui/values/ukeycode.h"

#include <cstdint>
#include <vector>

class FAttributes;
class GCommandManager;

class GCommand : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(GCommand, CmObject)

    // Flag bits.
    static constexpr std::uint32_t kEnabled = 1;
    // The menu item's state is fixed by kEnabled (see getMenuState).
    static constexpr std::uint32_t kFixedMenuState = 2;

    // Texts may be null; without a title the command shows its translated
    // name.
    GCommand(const char* category = nullptr, const char* name = nullptr, const char16_t* title = nullptr);
    GCommand(const GCommand& other) = default;
    CmObject* clone() const override { return new GCommand(*this); }

    const FString& getCategory() const { return category; }
    const FString& getName() const { return name; }
    void setName(const char* text) { name.assign8(text); }
    const FString& getTitle() const { return title; }
    void setTitle(const char16_t* text) { title.assign16(text); }
    std::uint32_t getFlags() const { return flags; }
    void setFlags(std::uint32_t value) { flags = value; }

    // Appended without a duplicate check.
    void addDefaultKey(const UKeyCode& key) { defaultKeys.push_back(key); }
    const std::vector<UKeyCode>& getDefaultKeys() const { return defaultKeys; }
    bool hasDefaultKey(const UKeyCode& key) const;

    // Sends the command as an action to the global action target (posted
    // instead while the controller runs an idle turn). keyCode is the
    // packed key that fired it, 0 when no key did. 1 performed or posted,
    // 0 not handled, -1 refused, disabled, or not posted because another
    // command already waits for the same idle turn to end.
    virtual std::int32_t fire(std::int32_t keyCode);
    // Whether the global action target would carry it out; a "MenuItem"
    // object of the message goes with the question.
    virtual bool canFire(FMessage* message);
    // True when a menu item shows kEnabled as a fixed state; false for the
    // standard commands of "File" and "Edit", whose handlers decide.
    virtual bool getMenuState();

    bool isEnabled() const { return (flags & kEnabled) != 0; }
    // A command whose menu state is not fixed stays enabled. Answers
    // getMenuState.
    bool setEnabled(bool enabled);

    // "MenuSelect" fires (1); "MenuCanSelect" answers 1 or -1 by canFire.
    std::int32_t receiveMessage(FMessage* message) override;
    // A switch bound to the command fires it when it is turned on.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    // The command's item of the key command file: "Name" and its bindings
    // in the manager as "Key" (one text, or a list of texts for two or
    // more; English key names). False, nothing written, without a name.
    bool storeKeyAttributes(const GCommandManager& manager, FAttributes* attributes) const;

    // Copies category, name, title, default keys and flags.
    void assign(const GCommand& other);

    // The last command fired other than those of "File" and "Key Commands";
    // empty until one was.
    static GCommand& lastFired();

private:
    FString category;
    FString name;
    FString title;
    std::vector<UKeyCode> defaultKeys;
    std::uint32_t flags = kEnabled | kFixedMenuState;
};
