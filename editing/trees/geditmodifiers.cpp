/*
 * Keeps a named list of actions with the modifier bits set for them, and moves that list to and
 * from attributes as text. Look-ups by action name go through indexOf, whose -1 for an unknown
 * action is then caught by the range checks of the index-based methods. No method here removes an
 * entry, so an action keeps its index once it is added.
 */
#include "editing/trees/geditmodifiers.h"

#include "files/fattributes.h"
#include "ui/shell/ucontroller.h"

#include <cstring>

MetaClass GEditModifiers::metaClassRecord("GEditModifiers", createObject<GEditModifiers>, nullptr,
                                          &CmObject::metaClassRecord);

namespace
{
constexpr const char* kNone = "none";
} // namespace

GEditModifiers::GEditModifiers(const char* setName)
{
    name.assign8(setName ? setName : "");
}

const char* GEditModifiers::getName() const
{
    const char* text = name.text8();
    return text ? text : "";
}

std::int32_t GEditModifiers::indexOf(const char* action) const
{
    // Null is turned away first, because comparing a std::string with a null pointer is undefined.
    // The match below is exact, case included.
    if (!action)
        return -1;
    for (std::size_t i = 0; i < assignments.size(); ++i)
        if (assignments[i].action == action)
            return static_cast<std::int32_t>(i);
    return -1;
}

void GEditModifiers::setModifiers(const char* action, std::int32_t modifiers)
{
    if (!action)
        return;
    const std::int32_t index = indexOf(action);
    if (index >= 0)
        assignments[static_cast<std::size_t>(index)].modifiers = modifiers;
    else
        assignments.push_back({action, modifiers});
}

std::int32_t GEditModifiers::getModifiers(const char* action) const
{
    // An unknown action gives index -1 and so 0, the same answer as an action that needs no keys;
    // hasAction tells the two apart.
    return getModifiersAt(indexOf(action));
}

bool GEditModifiers::hasAction(const char* action) const
{
    return indexOf(action) >= 0;
}

const char* GEditModifiers::getActionName(std::int32_t index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    // The text belongs to the entry: adding an action may move the entries and leave this pointer
    // invalid.
    return assignments[static_cast<std::size_t>(index)].action.c_str();
}

std::int32_t GEditModifiers::getModifiersAt(std::int32_t index) const
{
    if (index < 0 || index >= count())
        return 0;
    return assignments[static_cast<std::size_t>(index)].modifiers;
}

bool GEditModifiers::setModifiersAt(std::int32_t index, std::int32_t modifiers)
{
    if (index < 0 || index >= count())
        return false;
    assignments[static_cast<std::size_t>(index)].modifiers = modifiers;
    return true;
}

bool GEditModifiers::hasConflict() const
{
    for (std::size_t i = 0; i < assignments.size(); ++i)
    {
        // Several actions may need no keys at all without being in conflict.
        if (assignments[i].modifiers == 0)
            continue;
        // Whole combinations are compared, not single bits: 1 (Shift) and 5 (Shift+Ctrl) can stand
        // side by side, while 5 and 5 conflict.
        for (std::size_t j = i + 1; j < assignments.size(); ++j)
            if (assignments[j].modifiers == assignments[i].modifiers)
                return true;
    }
    return false;
}

std::string GEditModifiers::modifiersToText(std::int32_t modifiers)
{
    return modifiers == 0 ? std::string(kNone) : UController::getModifierText(modifiers);
}

std::int32_t GEditModifiers::textToModifiers(const char* text)
{
    return UController::parseModifierNames(text);
}

bool GEditModifiers::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    for (const Assignment& assignment : assignments)
    {
        const std::string text = modifiersToText(assignment.modifiers);
        attributes->setAnsiText(assignment.action.c_str(), text.c_str(), true);
    }
    return true;
}

bool GEditModifiers::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // The copy is taken before the first change because the entries are overwritten one by one,
    // and a conflict can be judged only after the last: two actions that swap their keys are equal
    // halfway through. An action without a stored text keeps its present keys. The result is true
    // even when the copy is put back.
    const std::vector<Assignment> before = assignments;
    for (Assignment& assignment : assignments)
    {
        String text;
        if (attributes->getString(assignment.action.c_str(), text))
            assignment.modifiers = textToModifiers(text.text8());
    }
    // A file in which two actions need the same keys leaves the set as it
    // was.
    if (hasConflict())
        assignments = before;
    return true;
}
