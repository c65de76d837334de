#pragma once

// FFileArchiveNode: one folder or file of an archive's tree (FFileArchive).
// Nodes are chained directly into their parent's child list, which owns
// them. A file node points at a byte range of the archive file; a node whose
// content has been changed lives in the archive's cache folder (kCached)
// until the archive is rewritten, and a removed one stays in the tree,
// marked kDeleted, so that it is left out then.
//
// Names are single path components. Names read from an archive file are
// outside input: isValidName is the test every name passes before it names
// a node, so no name leads out of the folder it is extracted or cached into.
//
// The concrete kinds of node belong to the archive formats (FResourceEntry).
// Not thread-safe: the archive's user locks.

#include "base/cmilink.h"
#include "base/cmilinkedlist.h"
#include "base/fstring.h"

#include <cstdint>

class FConsole;
class FPath;

class FFileArchiveNode : public CmILink
{
public:
    DECLARE_CMOBJECT_CLASS(FFileArchiveNode, CmILink)

    // Node flags.
    static constexpr std::int32_t kDeleted = 0x1;
    static constexpr std::int32_t kCached = 0x2;
    static constexpr std::int32_t kNoCompression = 0x4;

    // The deepest nesting of folders below the root that archives may have.
    static constexpr std::int32_t kMaxDepth = 64;
    // The longest name, in characters.
    static constexpr std::int32_t kMaxNameLength = 255;

    FFileArchiveNode();
    FFileArchiveNode(const FFileArchiveNode& other);
    FFileArchiveNode& operator=(const FFileArchiveNode&) = delete;
    ~FFileArchiveNode() override;

    virtual bool isFolder() const = 0;
    virtual void getName(String& out) const = 0;
    virtual void getDisplayName(String& out) const { getName(out); }
    virtual void setName(const ConstString& name) = 0;
    virtual std::int64_t getOffset() const = 0;
    // The bytes stored in the archive.
    virtual std::int64_t getSize() const = 0;
    virtual std::int64_t getUncompressedSize() const = 0;

    // Both nodes, names equal ignoring case, both folders or both files.
    bool isEqual(const CmObject* other) const override;
    // Folders before files, then names ignoring case.
    std::int32_t compare(const CmObject* other) const override;

    // Appends the node (taking over the caller's reference) and becomes its
    // parent.
    void addChild(FFileArchiveNode* child);
    // Unlinks and releases the child; false when it is not one.
    bool removeChild(FFileArchiveNode* child);
    // The first child (of either kind) or child folder whose name equals
    // the name ignoring case; null when there is none. Borrowed.
    FFileArchiveNode* findChild(const ConstString& name) const;
    FFileArchiveNode* findChildFolder(const ConstString& name) const;
    FFileArchiveNode* firstChild() const;
    FFileArchiveNode* nextSibling() const { return static_cast<FFileArchiveNode*>(getNext()); }
    FFileArchiveNode* getParent() const { return parent; }
    std::int32_t countChildren() const { return children.count(); }

    // Files count 1 and add their uncompressed size to totalSize; folders
    // count 1 with countFolders; with recursive, subfolders are entered.
    // Deleted nodes do not count.
    std::int32_t countEntries(bool countFolders, bool recursive, std::int64_t* totalSize) const;
    // The path inside the archive: "\" and the names from the top down,
    // joined with "\", as a folder or file path ("\" alone for the root).
    void buildPath(FPath& out) const;
    // Lists the node and everything below it on the console, one line each,
    // indented by a tab per level from depth on: a folder as "<name>" (the
    // unnamed root as "<root>"), a file as its quoted name with its stored
    // size and offset. False when nothing can write to a console.
    bool dump(FConsole* console, std::int32_t depth) const;

    std::int32_t getNodeFlags() const { return nodeFlags; }
    void setNodeFlags(std::int32_t flags) { nodeFlags = flags; }
    void addNodeFlags(std::int32_t flags) { nodeFlags |= flags; }
    bool isDeleted() const { return (nodeFlags & kDeleted) != 0; }
    bool isCached() const { return (nodeFlags & kCached) != 0; }
    // A file outside the cache folder that stands for the content; borrowed,
    // null when none.
    FPath* getCachedFile() const { return cachedFile; }
    // Takes a reference to the file (null detaches).
    void setCachedFile(FPath* file);

    // One plain component: not empty, not "." or "..", at most
    // kMaxNameLength characters, no separator ("\" or "/"), no ":" (a drive
    // letter or stream name) and no control character.
    static bool isValidName(const ConstString& name);

private:
    FFileArchiveNode* parent = nullptr; // not counted
    CmILinkedList children;             // owning
    std::int32_t nodeFlags = 0;
    FPath* cachedFile = nullptr; // counted
};
