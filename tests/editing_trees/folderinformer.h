/*
 * Nodes carry just a path, and the informer caches no listing or size, so it shows the files as
 * the disk has them when asked. A rename or move changes the disk first and the node's path after
 * it, which keeps the node pointing at its file. Loading a folder again makes new nodes, so the
 * selection is carried across by file name through saveSelection and restoreSelection. FolderTree
 * supplies real files: its root is a path to start a tree from, and it must outlive the tree's use
 * of the disk.
 */
#pragma once

// A tree over a real folder of the disk, for the tests that browse, rename
// and move files through the viewers. FileNode is a file or folder;
// FolderInformer names nodes by their file names, loads a folder's entries
// from the disk (names in order), renames files (refusing a name that is
// taken or is no plain file name) and moves them between folders.
//
// FolderTree makes a fresh folder under the system's temporary folder with
// the files asked for and removes it again.

#include "base/cmcontainer.h"
#include "base/fstring.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeinformer.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/graphics/udrawdevice.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

class FileNode : public CmObject
{
public:
    explicit FileNode(std::filesystem::path path) : path(std::move(path)) {}
    // Copies the path alone; both nodes then stand for the same file on the disk.
    CmObject* clone() const override { return new FileNode(path); }
    std::filesystem::path path;
};

class FolderInformer : public GTreeInformer
{
public:
    explicit FolderInformer(GTree* tree, std::int32_t options = 0) : GTreeInformer(tree, options) {}

    bool getDisplayName(CmObject* dataObject, String& out) override
    {
        auto* node = dynamic_cast<FileNode*>(dataObject);
        if (!node)
            return false;
        out.assign(String(node->path.filename().string().c_str()));
        return true;
    }
    bool isExpandable(CmObject* dataObject, GTreeEntry*) override
    {
        auto* node = dynamic_cast<FileNode*>(dataObject);
        return node && std::filesystem::is_directory(node->path);
    }
    // Lists one level; deeper folders are read when they are asked for in turn. A node that is no
    // folder gives false and leaves the list untouched.
    bool getSubObjects(CmObject* dataObject, CmContainer& list, std::int32_t& outFlags) override
    {
        auto* node = dynamic_cast<FileNode*>(dataObject);
        std::error_code error;
        if (!node || !std::filesystem::is_directory(node->path, error))
            return false;
        std::vector<std::filesystem::path> names;
        for (const auto& item : std::filesystem::directory_iterator(node->path, error))
            names.push_back(item.path());
        // The directory iterator promises no order, so sorting makes the rows predictable.
        // Siblings share their parent path, so the file names decide, by character code: "B" comes
        // before "a".
        std::sort(names.begin(), names.end());
        for (const auto& name : names)
            list.add(new FileNode(name)); // the tree takes the reference
        outFlags = 0x2;                   // keep the order delivered
        return true;
    }
    std::int32_t hasSubObjects(CmObject* dataObject, bool) override
    {
        auto* node = dynamic_cast<FileNode*>(dataObject);
        std::error_code error;
        return node && std::filesystem::is_directory(node->path, error) &&
                       !std::filesystem::is_empty(node->path, error)
                   ? 1
                   : 0;
    }
    // A plain file name that no file of the folder has yet.
    bool renameObject(GTreeEntry* entry, const String& text) override
    {
        auto* node = dynamic_cast<FileNode*>(entry->getDataObject());
        const std::string name = String(text).text8();
        // A separator would turn the rename into a move to another folder, and "." or ".." would
        // name a folder that exists already.
        if (!node || name.empty() || name == "." || name == ".." ||
            name.find_first_of("/\\") != std::string::npos)
            return false;
        const std::filesystem::path target = node->path.parent_path() / name;
        std::error_code error;
        // On POSIX a rename silently replaces an existing file, so a taken name must be caught
        // beforehand. Entering the unchanged name is refused here as well.
        if (std::filesystem::exists(target, error))
            return false;
        std::filesystem::rename(node->path, target, error);
        if (error)
            return false;
        node->path = target;
        return true;
    }
    // A reload keeps the selection by file name.
    void saveSelection(CmContainer& selection, CmContainer& saved) override
    {
        std::unique_ptr<CmIterator> it(selection.newIterator());
        while (!it->isDone())
            if (auto* node = dynamic_cast<FileNode*>(it->next()))
            {
                // Just the last part of the path is kept, "a.txt" for "/tmp/x/a.txt", so it can be
                // compared with the nodes that the reload creates.
                auto* name = new FileNode(node->path.filename());
                saved.add(name);
                name->release(); // the saved list holds its own
            }
    }
    void restoreSelection(GTreeEntry* folder, CmContainer& selection, CmContainer& saved) override
    {
        std::unique_ptr<CmIterator> it(saved.newIterator());
        while (!it->isDone())
        {
            // The cast relies on saveSelection, which puts nothing but FileNodes into the saved
            // list.
            auto* name = static_cast<FileNode*>(it->next());
            // Looks at the folder's direct entries; a saved name that is gone from the disk finds
            // no match and drops out of the selection.
            for (GTreeEntry* sub = folder->getFirstSubEntry(); sub; sub = sub->getNextSibling())
                if (auto* node = dynamic_cast<FileNode*>(sub->getDataObject());
                    node && node->path.filename() == name->path)
                    selection.add(sub);
        }
    }
    // With columns on: "Name" and "Size" (the file's size in bytes).
    bool setupColumns(CmObject*, UColumnList& columns, std::int32_t mode) override
    {
        if (!withColumns || mode != 1)
            return false;
        // A list that has its columns already is left as it is, so asking again adds no
        // duplicates.
        if (columns.getCount() == 0)
        {
            columns.setFlags(columns.getFlags() | UColumnList::kHideable);
            columns.addColumn(120, u"Name");
            columns.addColumn(60, u"Size");
        }
        return true;
    }
    bool drawCell(GTreeEntry* entry, UDrawDevice& port, const Rect& rect, std::int32_t column,
                  std::int32_t) override
    {
        auto* node = dynamic_cast<FileNode*>(entry->getDataObject());
        // Column 1 is "Size"; false for the name column says that nothing was drawn here.
        if (column != 1 || !node)
            return false;
        std::error_code error;
        // Folders get an empty text. A file that FolderTree made as "a.txt" holds its name and a
        // line break, so it shows 6.
        const std::string size =
            std::filesystem::is_directory(node->path, error)
                ? std::string()
                : std::to_string(std::filesystem::file_size(node->path, error));
        port.drawStringInRect(String(size.c_str()).text16(), rect, UDrawDevice::kAlignLeft, 0);
        return true;
    }
    bool editCell(GTreeEntry* entry, const Rect&, std::int32_t column, UView*, std::int32_t mode) override
    {
        // The call is recorded before the answer, so a test can also see an attempt on a column
        // that is refused.
        editedEntry = entry;
        editedColumn = column;
        editMode = mode;
        return column == 1;
    }
    // Stops with false at the first name that the target folder already has, which includes a node
    // dropped into its own folder; nodes handled before that stay moved.
    bool moveObjects(CmContainer& objects, CmObject*, CmObject* toObject) override
    {
        auto* folder = dynamic_cast<FileNode*>(toObject);
        if (!folder)
            return false;
        std::unique_ptr<CmIterator> it(objects.newIterator());
        while (!it->isDone())
        {
            auto* node = dynamic_cast<FileNode*>(it->next());
            std::error_code error;
            const std::filesystem::path target = folder->path / node->path.filename();
            if (!node || std::filesystem::exists(target, error))
                return false;
            std::filesystem::rename(node->path, target, error);
            if (error)
                return false;
            node->path = target;
        }
        return true;
    }

    bool withColumns = false;
    // Written by editCell for tests to compare; the entry is not owned, and no reference is added.
    // The two numbers below stay -1 until the first call.
    GTreeEntry* editedEntry = nullptr;
    std::int32_t editedColumn = -1;
    std::int32_t editMode = -1;
};

class FolderTree
{
public:
    // Files named with a trailing '/' are folders; others get one line.
    explicit FolderTree(std::initializer_list<const char*> files)
    {
        std::error_code error;
        // The process id separates test programs running at once, and the counter separates trees
        // within one program: process 4711 gets "qf-folder-4711-0", then "qf-folder-4711-1".
        root = std::filesystem::temp_directory_path(error) /
               ("qf-folder-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids come round again, so a folder left by an earlier run could still be there
        // and would add its files to the test.
        std::filesystem::remove_all(root, error);
        std::filesystem::create_directories(root, error);
        for (std::string file : files)
        {
            // List a folder before the files in it, "sub/" before "sub/a.txt": opening a file for
            // writing does not create its parent folder.
            if (!file.empty() && file.back() == '/')
                std::filesystem::create_directories(root / file, error);
            else
                std::ofstream(root / file) << file << "\n";
        }
    }
    ~FolderTree()
    {
        std::error_code error;
        // The overload with an error code reports a failure there instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(root, error);
    }
    // A copy would remove the folder while the other object still uses it.
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    bool exists(const char* relative) const { return std::filesystem::exists(root / relative); }

    std::filesystem::path root;

private:
    // Being inline, the counter is one variable for all test sources that include this header, so
    // their folder numbers do not collide.
    static inline int counter = 0;
};
