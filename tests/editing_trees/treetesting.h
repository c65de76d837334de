#pragma once

// Helpers of the tree tests: a data object with a name and sub-objects, an
// informer over such objects, a viewer that records what it is told, and the
// names a walk visits.

#include "base/cmcontainer.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/fstring.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeinformer.h"
#include "editing/trees/gtreeiterator.h"
#include "files/fattributes.h"

#include <string>
#include <utility>
#include <vector>

// A named object; a folder has sub-objects, which it holds.
class TreeItem : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(TreeItem, CmObject)

    explicit TreeItem(std::string name = "", bool folder = false) : name(std::move(name)), folder(folder) {}
    ~TreeItem() override
    {
        for (TreeItem* child : children)
            child->release();
    }
    CmObject* clone() const override { return new TreeItem(name, folder); }

    // Items are equal by name.
    bool isEqual(const CmObject* other) const override
    {
        const auto* item = dynamic_cast<const TreeItem*>(other);
        return item && item->name == name;
    }
    bool writeBinary(FObjectArchive& archive) override
    {
        return String(name.c_str()).write(*archive.stream) &&
               archive.stream->writeInt8(static_cast<std::int8_t>(folder ? 1 : 0));
    }
    bool readBinary(FObjectArchive& archive) override
    {
        String text;
        std::int8_t isFolder = 0;
        if (!text.read(*archive.stream) || !archive.stream->readInt8(isFolder))
            return false;
        name = text.text8();
        folder = isFolder != 0;
        return true;
    }
    bool storeAttributes(FAttributes* attributes) override
    {
        attributes->setString("Name", String(name.c_str()), true);
        attributes->setInt64("Folder", folder ? 1 : 0);
        return true;
    }
    bool restoreAttributes(FAttributes* attributes) override
    {
        name = attributes->getText8("Name") ? attributes->getText8("Name") : "";
        folder = attributes->getInt64Value("Folder") != 0;
        return true;
    }

    // Adds a sub-object the item holds; answers it (borrowed).
    TreeItem* add(const std::string& childName, bool childFolder = false)
    {
        children.push_back(new TreeItem(childName, childFolder));
        folder = true;
        return children.back();
    }

    std::string name;
    bool folder;
    std::vector<TreeItem*> children;
};

// Records what it is told: the entry and the message.
class RecordingViewer : public CmObject
{
public:
    void updateFrom(CmObject* changed, std::int32_t message) override
    {
        auto* entry = dynamic_cast<GTreeEntry*>(changed);
        calls.emplace_back(entry, message);
        flagsSeen.push_back(entry ? entry->getFlags() : 0);
    }
    std::vector<std::pair<GTreeEntry*, std::int32_t>> calls;
    std::vector<std::uint16_t> flagsSeen;
};

// Names TreeItems, loads their sub-objects, and records the questions of the
// tree that change data.
class ItemInformer : public GTreeInformer
{
public:
    explicit ItemInformer(GTree* tree, std::int32_t options = 0) : GTreeInformer(tree, options) {}

    bool getDisplayName(CmObject* dataObject, String& out) override
    {
        auto* item = dynamic_cast<TreeItem*>(dataObject);
        if (!item)
            return false;
        out.assign(String(item->name.c_str()));
        return true;
    }
    bool isExpandable(CmObject* dataObject, GTreeEntry*) override
    {
        auto* item = dynamic_cast<TreeItem*>(dataObject);
        return item && item->folder;
    }
    bool getSubObjects(CmObject* dataObject, CmContainer& list, std::int32_t& outFlags) override
    {
        auto* item = dynamic_cast<TreeItem*>(dataObject);
        ++loads;
        if (!item || !item->folder)
            return false;
        for (TreeItem* child : item->children)
            list.add(child);
        outFlags = subObjectFlags;
        return true;
    }
    std::int32_t hasSubObjects(CmObject*, bool) override { return hasSubObjectsAnswer; }
    bool removeObjects(CmContainer& objects, CmObject*) override
    {
        removed += objects.count();
        return allowRemove;
    }
    bool canRemove(CmObject* dataObject, bool) override
    {
        auto* item = dynamic_cast<TreeItem*>(dataObject);
        return !item || item->name != kept;
    }
    bool moveObjects(CmContainer& objects, CmObject*, CmObject*) override
    {
        moved += objects.count();
        return allowMove;
    }
    bool isEntryShown(GTreeEntry* entry) override
    {
        auto* item = dynamic_cast<TreeItem*>(entry->getDataObject());
        return !item || item->name != hidden;
    }

    std::int32_t subObjectFlags = 0;
    std::int32_t hasSubObjectsAnswer = -1;
    bool allowRemove = true;
    bool allowMove = true;
    std::string hidden;
    std::string kept; // the name of items that may not be removed
    std::int32_t loads = 0;
    std::int32_t removed = 0;
    std::int32_t moved = 0;
};

// The name of an entry: its title, or its item's name.
inline std::string nameOf(const GTreeEntry* entry)
{
    if (!entry)
        return "(null)";
    if (auto* item = dynamic_cast<TreeItem*>(entry->getDataObject()))
        return item->name;
    String title(*entry->getTitle());
    return title.text8();
}

// Appends word to words joined with spaces.
inline void appendWord(std::string& out, const std::string& word)
{
    if (!out.empty())
        out.push_back(' ');
    out.append(word);
}

// The names of the sub-entries of an entry, in order, joined with spaces.
inline std::string subNames(const GTreeEntry* entry)
{
    std::string out;
    for (GTreeEntry* sub = entry->getFirstSubEntry(); sub; sub = sub->getNextSibling())
        appendWord(out, nameOf(sub));
    return out;
}

// The names a walk visits forward, joined with spaces.
inline std::string walkNames(GTreeIterator it)
{
    std::string out;
    while (GTreeEntry* entry = it.next())
        appendWord(out, nameOf(entry));
    return out;
}

// The same walk backward from its last entry.
inline std::string walkNamesBackward(GTreeIterator it)
{
    std::string out;
    it.last();
    while (GTreeEntry* entry = it.previous())
        appendWord(out, nameOf(entry));
    return out;
}
