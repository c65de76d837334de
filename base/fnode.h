#pragma once

// FNode: a node of the framework's named trees. Every node has a text ID
// that is unique among its siblings, a parent and an ordered list of
// children; nodes are found by ID or by a path of IDs joined with "\", in
// which the root's own ID takes no part. A tree stores itself as nested
// attribute sets.
//
// A parent owns its children: adding a child hands the caller's reference
// to the parent, removing it releases it. The parent pointer of a child is
// only a back reference. A node is the child of at most one parent at a
// time.
//
// Not thread-safe: the owner of a tree locks.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>

class CmArray;
class CmContainer;
class FStreamer;

class FNode : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FNode, CmObject)

    // The IDs of siblings are numbered from 2 up to this: "Port", "Port 2".
    static constexpr std::int32_t kMaxNumber = 99999998;
    // The marker in front of each text of a path record: "CONT" as a
    // big-endian int32.
    static constexpr std::int32_t kPathRecordMarker = 0x434F4E54;

    FNode() = default;
    // Sets the parent without joining its children, then the ID, which is
    // made unique against the parent's current children.
    FNode(const char16_t* id, FNode* parent);
    // Same ID and parent, no children (see clone).
    FNode(const FNode& other);
    FNode& operator=(const FNode&) = delete;
    // Removes and releases every child.
    ~FNode() override;

    // A node with the same ID and parent and without children: the parent
    // does not hold the copy, and children belong to one parent only.
    CmObject* clone() const override { return new FNode(*this); }

    // "IDString" and the children, in order, in the object list "Children".
    bool storeAttributes(FAttributes* attributes) override;
    // Adds every FNode of "Children" as a child (numbering equal IDs), then
    // reads "IDString". True.
    bool restoreAttributes(FAttributes* attributes) override;

    // The two IDs are equal (case-sensitive).
    virtual bool hasSameID(const FNode* other) const;
    virtual const String& getID() const { return idString; }
    // Null clears the ID. Without a parent, an empty text leaves it. With a
    // parent, a text that a sibling already carries becomes the first free
    // "text 2", "text 3", ...; when the node itself carries one of those
    // forms first, or no form is free, the ID stays.
    virtual void setID(const char16_t* text);
    // The IDs from below the stop node (or the root) down to this node,
    // joined with "\"; empty for the root and the stop node.
    virtual void getPath(String& path, const FNode* stop = nullptr) const;
    // The first child with the ID (case-sensitive); null when none.
    virtual FNode* findChild(const char16_t* id) const;
    virtual FNode* getParent() const { return parent; }
    virtual std::int32_t countChildren() const;
    virtual FNode* childAt(std::int32_t index) const;
    // Takes over the caller's reference. False for null; true without change
    // for a node that is already a child. The node's ID is numbered when a
    // sibling carries it.
    virtual bool addChild(FNode* node);
    // The same at a position (a negative index appends), without the test
    // for a node that is already a child.
    virtual bool insertChild(FNode* node, std::int32_t index);
    // Clears the child's parent and releases it; false for null or a node
    // that is not a child.
    virtual bool removeChild(FNode* node);
    // -1 when absent.
    virtual std::int32_t indexOfChild(const FNode* node) const;
    // From the last child to the first.
    virtual void removeAllChildren();
    // -1 for a root.
    virtual std::int32_t indexInParent() const;

    // The node at the path below this one: IDs joined with "\". An empty
    // path gives this node when selfWhenEmpty is set, else null; a path
    // ending in "\" finds nothing.
    FNode* findByPath(const char16_t* path, bool selfWhenEmpty) const;
    // True when this node is the parent, grandparent, ... of node.
    bool isAncestorOf(const FNode* node) const;
    // Adds this node when includeSelf, then each child in order, preceded
    // with recursive by the child's own descendants. The container's
    // ownership mode decides about references.
    void collect(CmContainer& container, bool recursive, bool includeSelf);
    // 1 for a node that never had children; otherwise the sum over its
    // children (so a node whose children were all removed counts 0).
    std::int32_t countLeaves() const;
    // For every pair of children with equal IDs the later one's ID is cut
    // to its letters at both ends and set again, which numbers it. True when
    // no two were equal.
    bool makeChildIDsUnique();

    // Reads a path record: the marker (whose reversed form toggles the
    // streamer's byte order), then a text in the string binary form, which
    // replaces path when replace is set; then, while the next int32 is the
    // marker, another text appended after "\" (or taken as the path when
    // that is empty). False when the first marker is missing.
    static bool readPathRecord(FStreamer& streamer, String& path, bool replace);

private:
    bool joinChildren(FNode* node, std::int32_t index);
    bool hasSiblingWithID(const String& id) const;

    FString idString;
    FNode* parent = nullptr;
    // Made on the first insertion, owning.
    CmArray* children = nullptr;
};
