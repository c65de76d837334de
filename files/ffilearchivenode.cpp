/*
 * Keeps the entries of an archive as a tree in which a folder owns its children and each child
 * points back, uncounted, to its parent. Lookup goes down by name and takes the first match in
 * child order, while buildPath climbs the parent pointers to turn a node back into a path. Removed
 * nodes stay linked: countEntries passes over them, but lookup and dump do not.
 */
#include "files/ffilearchivenode.h"

#include "files/consoleaccess.h"
#include "files/fpath.h"

#include <vector>

MetaClass FFileArchiveNode::metaClassRecord("FFileArchiveNode", nullptr, nullptr, &CmILink::metaClassRecord);

FFileArchiveNode::FFileArchiveNode()
{
    children.setOwnership(CmContainer::kOwning);
}

// The children are not copied, and the cached file is shared by counting it, not cloned.
FFileArchiveNode::FFileArchiveNode(const FFileArchiveNode& other) : CmILink(other), nodeFlags(other.nodeFlags)
{
    children.setOwnership(CmContainer::kOwning);
    setCachedFile(other.cachedFile);
}

FFileArchiveNode::~FFileArchiveNode()
{
    setCachedFile(nullptr);
}

bool FFileArchiveNode::isEqual(const CmObject* other) const
{
    if (other == this)
        return true;
    if (!other || !other->isTypeOf("FFileArchiveNode", true))
        return false;
    const auto* node = static_cast<const FFileArchiveNode*>(other);
    String mine;
    String theirs;
    getName(mine);
    node->getName(theirs);
    return isFolder() == node->isFolder() && mine.compare(0, theirs, -1, true) == 0 &&
           mine.length() == theirs.length();
}

std::int32_t FFileArchiveNode::compare(const CmObject* other) const
{
    if (!other || !other->isTypeOf("FFileArchiveNode", true))
        return CmILink::compare(other);
    const auto* node = static_cast<const FFileArchiveNode*>(other);
    // Folders sort before files whatever their names, so a folder "z" comes ahead of a file "a".
    if (isFolder() != node->isFolder())
        return isFolder() ? -1 : 1;
    String mine;
    String theirs;
    getName(mine);
    node->getName(theirs);
    const std::int32_t order = mine.compare(0, theirs, -1, true);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void FFileArchiveNode::addChild(FFileArchiveNode* child)
{
    if (!child)
        return;
    // The child must not still hang in another folder, since nothing here unlinks it from there.
    child->parent = this;
    children.append(child);
}

bool FFileArchiveNode::removeChild(FFileArchiveNode* child)
{
    // The parent test refuses a node of another folder before its links are touched.
    if (!child || child->parent != this)
        return false;
    child->parent = nullptr;
    return children.unlink(child);
}

FFileArchiveNode* FFileArchiveNode::firstChild() const
{
    return static_cast<FFileArchiveNode*>(children.at(0));
}

namespace
{
bool namesMatch(const FFileArchiveNode& node, const ConstString& name)
{
    String own;
    node.getName(own);
    return own.length() == name.length() && own.compare(0, name, -1, true) == 0;
}
} // namespace

FFileArchiveNode* FFileArchiveNode::findChild(const ConstString& name) const
{
    for (FFileArchiveNode* child = firstChild(); child; child = child->nextSibling())
        if (namesMatch(*child, name))
            return child;
    return nullptr;
}

FFileArchiveNode* FFileArchiveNode::findChildFolder(const ConstString& name) const
{
    for (FFileArchiveNode* child = firstChild(); child; child = child->nextSibling())
        if (child->isFolder() && namesMatch(*child, name))
            return child;
    return nullptr;
}

std::int32_t FFileArchiveNode::countEntries(bool countFolders, bool recursive, std::int64_t* totalSize) const
{
    std::int32_t count = 0;
    for (FFileArchiveNode* child = firstChild(); child; child = child->nextSibling())
    {
        // A removed folder is left out with everything below it, whether or not those nodes are
        // marked themselves.
        if (child->isDeleted())
            continue;
        if (!child->isFolder())
        {
            ++count;
            // Sizes are added to what is already there, which lets the recursion share one total;
            // the caller must start it at zero.
            if (totalSize)
                *totalSize += child->getUncompressedSize();
            continue;
        }
        if (countFolders)
            ++count;
        if (recursive)
            count += child->countEntries(countFolders, true, totalSize);
    }
    return count;
}

bool FFileArchiveNode::dump(FConsole* console, std::int32_t depth) const
{
    ConsoleAccess* access = ConsoleAccess::getInstance();
    if (!access || !console)
        return false;
    String line;
    line.assignRepeated16(u'\t', depth);
    String name;
    getName(name);
    String text;
    if (isFolder())
    {
        if (name.isEmpty() && !parent)
            name.assign(String("root"));
        text.printChecked(String(u"<%s>\n"), name);
    }
    else
        text.printChecked(String(u"\"%s\" size = %I64d Bytes, offset = %I64d\n"), name, getSize(),
                          getOffset());
    line.append(text);
    access->write(console, line);
    if (isFolder())
        for (FFileArchiveNode* child = firstChild(); child; child = child->nextSibling())
            child->dump(console, depth + 1);
    return true;
}

void FFileArchiveNode::buildPath(FPath& out) const
{
    std::vector<const FFileArchiveNode*> chain;
    // The climb stops before the root, whose name is not part of a path. For "a.txt" in "Docs" the
    // chain holds "a.txt", then "Docs", and reading it backwards gives "\Docs\a.txt"; for the root
    // it is empty and the text stays "\".
    for (const FFileArchiveNode* node = this; node && node->parent; node = node->parent)
        chain.push_back(node);
    String text(u"\\");
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        String name;
        (*it)->getName(name);
        if (it != chain.rbegin())
            text.appendChar16(u'\\');
        text.append(name);
    }
    out.setFullPath(text, isFolder() ? FPath::kFolder : FPath::kFile);
}

void FFileArchiveNode::setCachedFile(FPath* file)
{
    // The new file is counted before the old one is released, so setting the same file again
    // cannot destroy it in between.
    if (file)
        file->addRef();
    if (cachedFile)
        cachedFile->release();
    cachedFile = file;
}

bool FFileArchiveNode::isValidName(const ConstString& name)
{
    String text(name);
    const char16_t* characters = text.text16();
    const std::int32_t length = text.length();
    // Only the exact names "." and ".." are refused for their dots; "a..b" passes.
    if (length == 0 || length > kMaxNameLength || text.equals16(u".") || text.equals16(u".."))
        return false;
    for (std::int32_t i = 0; i < length; ++i)
    {
        const char16_t c = characters[i];
        // A separator inside a name would make componentsOf split it in two, and the node could no
        // longer be found by its path.
        if (c < 0x20 || c == u'\\' || c == u'/' || c == u':')
            return false;
    }
    return true;
}
