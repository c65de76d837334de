/*
 * Runs a group of undoable targets as one unit, so that a failure partway puts back the targets
 * that had already run. Targets come in through addObject or absorb, execute carries them out
 * once, and undo and redo then move the state between done and undone, calling stepEveryObject
 * unless there is a single target. These paths share runObjects, whose answer, the index of the
 * failing target, marks which targets have to be rolled back. The action holds one reference per
 * entry in its target list, so code that drops an entry must release it or hand it on. The rest
 * keeps texts and loose attributes in the details block and sends the action to the global target.
 */
#include "editing/commands/gaction.h"

#include "base/cmbuffer.h"
#include "base/fmessage.h"
#include "editing/commands/gactionnode.h"
#include "editing/commands/actiontarget.h"

namespace
{
// Once a description built from the targets reaches this length, no
// further target is asked.
constexpr std::int32_t kDescriptionLimit = 100;
} // namespace

MetaClass GAction::metaClassRecord("GAction", createObject<GAction>, nullptr, &CmObject::metaClassRecord);

// The state stays kActionFailed until a first target is added, so execute refuses an action that
// never got one.
GAction::GAction(const char* categoryText, const char* nameText)
    : details(new Details{FString(categoryText), FString(nameText), {}, {}, {}})
{
}

GAction::GAction(const GAction& other)
    : CmObject(other), state(other.state), objects(other.objects), details(new Details(*other.details))
{
    // The list copy duplicates only the pointers. Both actions release their entries when
    // destroyed, so the copy needs references of its own.
    for (IAction* object : objects)
        object->addRef();
}

GAction::~GAction()
{
    releaseObjects();
}

void GAction::releaseObjects()
{
    for (IAction* object : objects)
        object->release();
    // Clearing drops the pointers without releasing them; absorb relies on this too.
    objects.clear();
}

void GAction::addObject(IAction* object, bool retain)
{
    if (!object)
        return;
    if (retain)
        object->addRef();
    // Later targets do not change the state, so it is the first one that decides whether execute
    // will run the action.
    if (objects.empty())
        state = object->getState();
    objects.push_back(object);
}

bool GAction::containsObject(IAction* object) const
{
    for (IAction* held : objects)
        if (held == object)
            return true;
    return false;
}

IAction* GAction::getObject(std::int32_t index) const
{
    return index >= 0 && index < countObjects() ? objects[static_cast<std::size_t>(index)] : nullptr;
}

// The range is half open, and an empty one answers -1, which means success. With from 0 and to 3,
// backwards visits 2, 1, 0.
std::int32_t GAction::runObjects(std::int32_t type, std::int32_t from, std::int32_t to, bool backwards)
{
    for (std::int32_t step = 0; step < to - from; ++step)
    {
        const std::int32_t index = backwards ? to - 1 - step : from + step;
        if (!objects[static_cast<std::size_t>(index)]->execute(type))
            return index;
    }
    return -1;
}

bool GAction::execute()
{
    if (state != kActionNew)
        return false;
    // Reached when the state is new but the targets are gone, as after another action absorbed
    // them.
    if (objects.empty())
    {
        state = kActionNotUndoable;
        return false;
    }
    const std::int32_t failed = runObjects(IAction::kDo, 0, countObjects(), false);
    if (failed >= 0)
    {
        // Rolled back: nothing of it stays carried out, so the targets stay
        // as they are and the action is failed.
        state = kActionFailed;
        // The failing target is left out: if index 2 fails, 1 and then 0 are undone. A target that
        // answers false must therefore have left nothing done itself.
        runObjects(IAction::kUndo, 0, failed, true);
        return false;
    }
    state = kActionDone;
    // Closes the gaps in place, keeping the order needed for undo. With A, B, C and B not
    // undoable, B is released, C moves to slot 1 and the list is cut to two entries; references
    // move along with the pointers.
    std::size_t undoable = 0;
    for (std::size_t index = 0; index < objects.size(); ++index)
    {
        IAction* object = objects[index];
        if (object->getState() == kActionNotUndoable)
            object->release();
        else
            objects[undoable++] = object;
    }
    objects.truncate(undoable);
    if (objects.empty())
        state = kActionNotUndoable;
    return state == kActionDone;
}

bool GAction::stepEveryObject(std::int32_t type)
{
    // Undo runs the targets newest first, redo oldest first; a failing one
    // has the ones that already ran put back.
    if (type == IAction::kUndo)
    {
        if (const std::int32_t failed = runObjects(IAction::kUndo, 0, countObjects(), true); failed >= 0)
        {
            // With four targets and a failure at 1, targets 3 and 2 were already undone, so 2 and
            // then 3 are redone.
            runObjects(IAction::kRedo, failed + 1, countObjects(), false);
            return false;
        }
        return true;
    }
    if (const std::int32_t failed = runObjects(IAction::kRedo, 0, countObjects(), false); failed >= 0)
    {
        runObjects(IAction::kUndo, 0, failed, true);
        return false;
    }
    return true;
}

bool GAction::canMergeWith(GAction* newer) const
{
    if (!newer || newer->objects.size() != objects.size())
        return false;
    // Each call may change this action's target, so the counts are compared first. Two actions
    // without targets merge.
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (!objects[i]->mergeWith(newer->objects[i]))
            return false;
    return true;
}

void GAction::absorb(GAction* other)
{
    if (!other || other == this)
        return;
    // The references move with the pointers, so none is added, and the other list must be cleared
    // or its destructor would release them again. Absorbing itself would empty the action, hence
    // the test above.
    objects.append(other->objects);
    other->objects.clear();
    state = other->state;
}

bool GAction::matches(IActionFilter* filter, std::int32_t mode)
{
    if (!filter)
        return false;
    // A match on the action itself answers true in any mode and leaves the targets in place.
    if (filter->matches(this))
        return true;
    if (mode == 0)
    {
        for (IAction* object : objects)
            if (object->matchesFilter(filter, mode))
                return true;
        return false;
    }
    std::vector<IAction*> kept;
    std::vector<IAction*> matching;
    // Splits the targets in their order, so those kept still undo and redo in the right sequence.
    for (IAction* object : objects)
        (object->matchesFilter(filter, mode) ? matching : kept).push_back(object);
    if (mode != 1)
        return false;
    for (IAction* object : matching)
        object->release();
    objects.assign(kept);
    if (!objects.empty())
        return false;
    state = kActionFailed;
    return true;
}

bool GAction::getDescription(String& description)
{
    if (const char16_t* text = getStringAttribute(kDescriptionAttribute))
    {
        description.assign16(text);
        return true;
    }
    bool contributed = false;
    for (IAction* object : objects)
    {
        String part;
        if (!object->getDescription(part))
            continue;
        // Text already in the caller's string is kept and counts towards the limit.
        if (description.isEmpty())
            description.assign(part);
        else
            description.append16(u", ").append(part);
        contributed = true;
        // Tested after a whole part is added, so no part is cut: 90 characters, the separator and
        // a part of 20 give 112, then the dots follow.
        if (description.length() >= kDescriptionLimit)
        {
            description.append16(u" ...");
            break;
        }
    }
    return contributed;
}

void GAction::setDescription(const char16_t* text)
{
    // Removing the attribute lets getDescription fall back to the targets' texts.
    if (text && *text)
        setStringAttribute(kDescriptionAttribute, text);
    else
        details->attributes.remove(kDescriptionAttribute);
}

void GAction::setObjectAttribute(const char* key, CmObject* object, bool owned)
{
    details->attributes.setObject(key, object, owned ? FKeyedAttributeList::kOwned : 0);
}

CmObject* GAction::getObjectAttribute(const char* key) const
{
    return details->attributes.getObject(key);
}

void GAction::setIntAttribute(const char* key, std::int64_t value)
{
    details->attributes.setInt(key, value);
}

std::int64_t GAction::getIntAttribute(const char* key) const
{
    FStringIDAttribute* value = details->attributes.find(key);
    // A value of another type is not converted; it reads as 0, just like a missing key.
    return value && value->getType() == FAttributeValue::kInteger ? value->getInt64() : 0;
}

void GAction::setFloatAttribute(const char* key, double value)
{
    details->attributes.setFloat(key, value);
}

double GAction::getFloatAttribute(const char* key) const
{
    FStringIDAttribute* value = details->attributes.find(key);
    return value && value->getType() == FAttributeValue::kFloat ? value->getDouble() : 0.0;
}

void GAction::setStringAttribute(const char* key, const char16_t* text)
{
    details->attributes.setWideString(key, text, 0);
}

const char16_t* GAction::getStringAttribute(const char* key) const
{
    FStringIDAttribute* value = details->attributes.find(key);
    return value && value->getType() == FAttributeValue::kText ? value->text16() : nullptr;
}

void GAction::setBlockAttribute(const char* key, const void* bytes, std::int32_t size)
{
    // The list takes over the new buffer's reference, so nothing is released here.
    details->attributes.setObject(key, new CmBuffer(bytes, size), FKeyedAttributeList::kOwned);
}

std::int32_t GAction::getBlockSize(const char* key) const
{
    auto* block = static_cast<CmBuffer*>(details->attributes.getObject(key, "CmBuffer"));
    return block ? block->getSize() : 0;
}

std::int32_t GAction::interpret(bool perform)
{
    IActionTarget* target = getGlobalActionTarget();
    if (!target)
        return -1;
    auto* message = new FMessage(perform ? "Interpret" : "CanInterpret");
    message->setObject("Action", this, false);
    const std::int32_t answer = target->dispatchMessage(message);
    message->release();
    return answer;
}

GAction* GAction::getPrevious() const
{
    // The action keeps no link to its neighbours; the order is read from the history node's
    // parent.
    GActionNode* parent = historyNode ? historyNode->getParent() : nullptr;
    return parent ? parent->getAction() : nullptr;
}

std::int32_t GAction::countFollowers() const
{
    return historyNode ? historyNode->childCount() : 0;
}
