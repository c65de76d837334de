#pragma once

// GAction: the unit in which a user request travels. It names the request
// by category and name (as key commands and menus do), carries a title for
// the undo menus, loose attributes, and the undoable targets that whoever
// handles it adds. It is handed as "Action" of an "Interpret" message (or
// "CanInterpret", to ask) to the global action target; an action with
// targets is carried out and undone here.
//
// An action's own memory holds only what an undo or redo step reads (the
// targets, the state, the history node); texts, attributes and time lie in a
// block of their own, and actions come from a pool of their own
// (ChunkPooled). A history's actions then lie side by side in the order they
// were performed, and a step through a long history reads consecutive memory.
//
// Threads: main thread only.

#include "base/chunkpooled.h"
#include "base/cmobject.h"
#include "base/cmtime.h"
#include "base/fattributelist.h"
#include "base/fstring.h"
#include "editing/commands/actiontargets.h"
#include "editing/commands/iaction.h"

#include <cstdint>
#include <memory>
#include <vector>

class GActionNode;

class GAction : public CmObject, public ChunkPooled<GAction>
{
public:
    DECLARE_CMOBJECT_CLASS(GAction, CmObject)

    // Attribute holding an explicit description text.
    static constexpr const char* kDescriptionAttribute = "GActionDescriptionID";

    // Either text may be null.
    GAction(const char* category = nullptr, const char* name = nullptr);
    // The same targets (each with a reference of the copy's), state, texts,
    // attributes and time.
    GAction(const GAction& other);
    GAction& operator=(const GAction&) = delete;
    ~GAction() override;
    CmObject* clone() const override { return new GAction(*this); }

    const FString& getCategory() const { return details->category; }
    void setCategory(const char* text) { details->category.assign8(text); }
    const FString& getName() const { return details->name; }
    void setName(const char* text) { details->name.assign8(text); }
    const String& getTitle() const { return details->title; }
    void setTitle(const char16_t* text) { details->title.assign16(text); }
    std::int32_t getState() const { return state; }
    const CmTime& getTime() const { return details->time; }
    CmTime& getTime() { return details->time; }

    // Appends a target; the first one gives the action its state. With
    // retain the action adds a reference, without it takes over the
    // caller's. Null is ignored.
    void addObject(IAction* object, bool retain);
    bool containsObject(IAction* object) const;
    std::int32_t countObjects() const { return static_cast<std::int32_t>(objects.size()); }
    // Borrowed; null outside the list.
    IAction* getObject(std::int32_t index) const;

    // Carries out a new action; true only when it ends done (an action whose
    // targets were all not undoable was carried out but answers false, so
    // that no history records it). A failing target rolls back those before
    // it.
    [[nodiscard]] bool execute();
    // Only from done, resp. undone; a failing target restores those already
    // handled and leaves the state as it was.
    // Inline: a step through a long history comes here for every action.
    [[nodiscard]] bool undo() { return step(kActionDone, IAction::kUndo, kActionUndone); }
    [[nodiscard]] bool redo() { return step(kActionUndone, IAction::kRedo, kActionDone); }

    // Same number of targets, and each of this action's absorbs the newer
    // action's target at the same index.
    bool canMergeWith(GAction* newer) const;
    // Takes over the other's targets and state; the other is left empty.
    void absorb(GAction* other);
    // Mode 0: true when the filter matches the action or any target. Mode
    // 1: the matching targets are removed; true when none is left (the
    // action is then failed and the caller drops it). Other modes: false.
    bool matches(IActionFilter* filter, std::int32_t mode);

    // The explicit description, else the targets' texts joined by ", " and
    // cut off with " ..." once 100 characters are reached.
    bool getDescription(String& description);
    // An empty or null text removes the explicit description.
    void setDescription(const char16_t* text);

    // Attributes. Owned objects: the list takes over the caller's reference;
    // otherwise it only points to the object.
    void setObjectAttribute(const char* key, CmObject* object, bool owned);
    // The object (also behind an interface value); null otherwise. Borrowed.
    CmObject* getObjectAttribute(const char* key) const;
    void setIntAttribute(const char* key, std::int64_t value);
    std::int64_t getIntAttribute(const char* key) const;
    void setFloatAttribute(const char* key, double value);
    double getFloatAttribute(const char* key) const;
    void setStringAttribute(const char* key, const char16_t* text);
    const char16_t* getStringAttribute(const char* key) const;
    void setBlockAttribute(const char* key, const void* bytes, std::int32_t size);
    std::int32_t getBlockSize(const char* key) const;
    bool removeAttribute(const char* key) { return details->attributes.remove(key); }
    void clearAttributes() { details->attributes.removeAll(); }

    // Sends the action to the global action target as "Interpret" (perform)
    // or "CanInterpret"; its answer, or -1 without a target.
    std::int32_t interpret(bool perform);

    // The node holding the action in a processor's history; null while in
    // none. Set and cleared by the node only.
    GActionNode* getHistoryNode() const { return historyNode; }
    void setHistoryNode(GActionNode* node) { historyNode = node; }
    // The action before this one in its history; null for the first one or
    // outside a history.
    GAction* getPrevious() const;
    // The actions that can follow this one, one per branch; 0 outside a
    // history.
    std::int32_t countFollowers() const;

private:
    // Runs type on the targets in [from, to) forwards or backwards; stops at
    // the first failure and answers its index, or -1.
    std::int32_t runObjects(std::int32_t type, std::int32_t from, std::int32_t to, bool backwards);
    // From the state from, runs type on the targets and ends in the state
    // to. One target, the usual case, needs no roll-back.
    bool step(std::int32_t from, std::int32_t type, std::int32_t to)
    {
        if (state != from)
            return false;
        IAction* single = objects.inlineSingle();
        if (!(single ? single->execute(type) : stepEveryObject(type)))
            return false;
        state = to;
        return true;
    }
    // Undoes (kUndo) or redoes (kRedo) every target, rolling back on a
    // failure; false then. Kept out of line, so that the one-target step
    // saves no registers for the loops.
    [[gnu::noinline]] bool stepEveryObject(std::int32_t type);
    void releaseObjects();

    // What no undo or redo step reads.
    struct Details
    {
        FString category;
        FString name;
        String title;
        FAttributeList attributes;
        CmTime time;
    };

    // The fields that undo and redo read: with the object's own header they
    // fill less than a cache line (the state first, where it takes the room
    // the header leaves after its count).
    std::int32_t state = kActionFailed;
    ActionTargets objects;
    // A copy belongs to no history.
    GActionNode* historyNode = nullptr;
    std::unique_ptr<Details> details;
};
