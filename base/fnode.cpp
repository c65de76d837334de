/*
 * Builds and walks trees of nodes whose IDs tell siblings apart, and turns them into attribute
 * sets and back. Both ways of adding a child end in joinChildren, which links the parent pointer
 * first, because setID looks for clashes through it, and only then puts the node in the owning
 * array. Lookup is a linear scan by exact ID, and path search as well as numbering are built on
 * it. Restoring adds children the same way, so stored IDs that clash are numbered on loading.
 */
#include "base/fnode.h"

#include "base/attributeaccess.h"
#include "base/cmarray.h"
#include "base/fstreamer.h"
#include "platform/win32.h"

MetaClass FNode::metaClassRecord("FNode", createObject<FNode>, nullptr, &CmObject::metaClassRecord);

namespace
{

// Children arrays start with room for 5 and grow by 5.
constexpr std::int32_t kChildrenStep = 5;

// The text form of a numbered ID: "text number".
String numberedID(const String& text, std::int32_t number)
{
    String numbered(text);
    numbered.appendChar16(u' ');
    String digits;
    digits.printInt64(number);
    numbered.append(digits);
    return numbered;
}

// Turns 0x434F4E54 into 0x544E4F43. The work is done unsigned so that the right shifts bring in
// zeros even when the top bit is set.
std::int32_t reversedBytes(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>((bits >> 24) | ((bits >> 8) & 0xFF00) | ((bits << 8) & 0xFF0000) |
                                     (bits << 24));
}

} // namespace

FNode::FNode(const char16_t* id, FNode* parent) : parent(parent)
{
    // The parent must be set by now, since setID searches its children. Inside a constructor the
    // call reaches FNode's own setID, not an override in a subclass.
    setID(id);
}

FNode::FNode(const FNode& other) : CmObject(other), idString(other.idString), parent(other.parent) {}

FNode::~FNode()
{
    // Clears the children's back pointers before the owning array goes; a child that others still
    // hold would otherwise point at a destroyed parent.
    removeAllChildren();
    delete children;
}

bool FNode::hasSameID(const FNode* other) const
{
    return other && idString.equals(other->idString);
}

// Needs a parent, which is not tested here: setID checks for one and joinChildren has just set it.
// A match that is this node itself is no clash.
bool FNode::hasSiblingWithID(const String& id) const
{
    const FNode* found = parent->findChild(id.text16());
    return found && found != this;
}

void FNode::setID(const char16_t* text)
{
    if (!text)
    {
        idString.assign16(u"");
        return;
    }
    const String wanted(text);
    if (!parent)
    {
        if (!wanted.isEmpty())
            idString.assign(wanted);
        return;
    }
    if (!hasSiblingWithID(wanted))
    {
        idString.assign(wanted);
        return;
    }
    for (std::int32_t number = 2; number <= kMaxNumber; ++number)
    {
        const String candidate = numberedID(wanted, number);
        const FNode* found = parent->findChild(candidate.text16());
        // Example: a node already called "Port 2" asks for "Port", which a sibling holds. The
        // first candidate finds the node itself, so it keeps "Port 2" instead of moving on to
        // "Port 3".
        if (found == this)
            return;
        if (!found)
        {
            idString.assign(candidate);
            return;
        }
    }
}

void FNode::getPath(String& path, const FNode* stop) const
{
    if (!parent || this == stop)
    {
        path.assign16(u"");
        return;
    }
    // The recursion fills path from the top down, and each level then appends its own ID. A stop
    // node that is not above this one is never met, so the path then starts below the root.
    parent->getPath(path, stop);
    if (path.isEmpty())
        path.assign(idString);
    else
        path.appendChar16(u'\\').append(idString);
}

FNode* FNode::findChild(const char16_t* id) const
{
    if (!children || !id)
        return nullptr;
    for (std::int32_t i = 0; i < children->count(); ++i)
    {
        auto* child = static_cast<FNode*>(children->at(i));
        if (child->idString.equals16(id))
            return child;
    }
    return nullptr;
}

std::int32_t FNode::countChildren() const
{
    return children ? children->count() : 0;
}

FNode* FNode::childAt(std::int32_t index) const
{
    return children ? static_cast<FNode*>(children->at(index)) : nullptr;
}

bool FNode::joinChildren(FNode* node, std::int32_t index)
{
    if (!children)
    {
        children = new CmArray(kChildrenStep, kChildrenStep);
        children->setOwnership(CmContainer::kOwning);
    }
    node->parent = this;
    // The node is not in the array yet, so a match is another node. With "Port" and "Port 2"
    // present, a new "Port" becomes "Port 3".
    if (node->hasSiblingWithID(node->idString))
    {
        const String id(node->idString);
        node->setID(id.text16());
    }
    const bool added =
        index < 0 || index >= children->count() ? children->add(node) : children->insertAt(index, node);
    // After a failure the node has no parent again and its reference stays with the caller, but an
    // ID numbered above is kept.
    if (!added)
        node->parent = nullptr;
    return added;
}

bool FNode::addChild(FNode* node)
{
    if (!node)
        return false;
    if (indexOfChild(node) >= 0)
        return true;
    return joinChildren(node, -1);
}

bool FNode::insertChild(FNode* node, std::int32_t index)
{
    return node && joinChildren(node, index);
}

bool FNode::removeChild(FNode* node)
{
    const std::int32_t index = indexOfChild(node);
    if (index < 0)
        return false;
    // Must come before removeAt, which may drop the last reference and delete the node.
    node->parent = nullptr;
    return children->removeAt(index);
}

std::int32_t FNode::indexOfChild(const FNode* node) const
{
    return children && node ? children->indexOf(node) : -1;
}

void FNode::removeAllChildren()
{
    if (!children)
        return;
    // Going backwards, a removal does not shift the children still to be visited. The emptied
    // array stays for later insertions.
    for (std::int32_t i = children->count() - 1; i >= 0; --i)
    {
        // A child that lives on elsewhere must not point back here.
        static_cast<FNode*>(children->at(i))->parent = nullptr;
        children->removeAt(i);
    }
}

std::int32_t FNode::indexInParent() const
{
    return parent ? parent->indexOfChild(this) : -1;
}

FNode* FNode::findByPath(const char16_t* path, bool selfWhenEmpty) const
{
    if (!path || !*path)
        return selfWhenEmpty ? const_cast<FNode*>(this) : nullptr;
    const String text(path);
    const std::int32_t separator = text.findFirstChar16(0, u'\\');
    // "A\B\C" looks up "A" here and hands "B\C" to that child. An ID that itself contains "\"
    // therefore cannot be reached by a path.
    if (separator < 0)
        return findChild(path);
    String first;
    text.extract(first, 0, separator);
    FNode* child = findChild(first.text16());
    return child ? child->findByPath(path + separator + 1, false) : nullptr;
}

bool FNode::isAncestorOf(const FNode* node) const
{
    // Starts at the node's parent, so a node is not its own ancestor; null gives false.
    for (const FNode* above = node ? node->parent : nullptr; above; above = above->parent)
        if (above == this)
            return true;
    return false;
}

void FNode::collect(CmContainer& container, bool recursive, bool includeSelf)
{
    if (includeSelf)
        container.add(this);
    for (std::int32_t i = 0; i < countChildren(); ++i)
    {
        FNode* child = childAt(i);
        // Descendants go in first: for children A (with child A1) and B the order is A1, A, B.
        if (recursive)
            child->collect(container, true, false);
        container.add(child);
    }
}

std::int32_t FNode::countLeaves() const
{
    if (!children)
        return 1;
    std::int32_t leaves = 0;
    for (std::int32_t i = 0; i < children->count(); ++i)
        leaves += static_cast<FNode*>(children->at(i))->countLeaves();
    return leaves;
}

bool FNode::makeChildIDsUnique()
{
    bool unique = true;
    for (std::int32_t i = 0; i < countChildren(); ++i)
        for (std::int32_t j = i + 1; j < countChildren(); ++j)
        {
            FNode* later = childAt(j);
            if (!childAt(i)->hasSameID(later))
                continue;
            unique = false;
            // Example: for "Port 2", "Port 2", "Port" the second is cut to "Port". That is taken
            // by the third and "Port 2" by the first, so it becomes "Port 3". Letters are judged
            // by iswalpha, and characters between the outermost letters stay.
            String base(later->idString);
            std::int32_t end = base.length();
            while (end > 0 && !iswalpha(base.getChar16(end - 1)))
                --end;
            std::int32_t start = 0;
            while (start < end && !iswalpha(base.getChar16(start)))
                ++start;
            String trimmed;
            base.extract(trimmed, start, end - start);
            later->setID(trimmed.text16());
        }
    return unique;
}

bool FNode::storeAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    if (!access || !attributes)
        return false;
    access->setString(attributes, "IDString", idString);
    for (std::int32_t i = 0; i < countChildren(); ++i)
        access->appendObject(attributes, "Children", childAt(i));
    return true;
}

bool FNode::restoreAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    if (!access || !attributes)
        return false;
    const std::int32_t items = access->countList(attributes, "Children");
    // nextObject steps through the list, so an earlier reader must not leave it partway.
    access->rewindList(attributes, "Children");
    for (std::int32_t i = 0; i < items; ++i)
    {
        // The object comes with a reference that addChild passes on to this node. Objects that are
        // not adopted, including nodes listed twice, are released below.
        CmObject* object = access->nextObject(attributes, "Children");
        auto* child = object && object->isTypeOf("FNode", true) ? static_cast<FNode*>(object) : nullptr;
        // A node that is someone else's child stays there.
        if (!child || child->parent || !addChild(child))
        {
            if (object)
                object->release();
        }
    }
    String id;
    if (access->getString(attributes, "IDString", id))
        setID(id.text16());
    return true;
}

bool FNode::readPathRecord(FStreamer& streamer, String& path, bool replace)
{
    std::int32_t marker = 0;
    if (!streamer.readInt32(marker))
        return false;
    // The toggled byte order stays set on the streamer after the return. The later markers are
    // read in that order, so they are compared only with the plain form.
    if (marker == reversedBytes(kPathRecordMarker))
        streamer.byteSwap = streamer.byteSwap ? 0 : 1;
    else if (marker != kPathRecordMarker)
        return false;
    String text;
    // Read even without replace, when the text is dropped, so that the stream moves on to the next
    // marker.
    text.read(streamer);
    if (replace)
        path.assign(text);
    // The int32 that ends the loop has been consumed from the stream. A failed read also ends it,
    // and the result is still true.
    while (streamer.readInt32(marker) && marker == kPathRecordMarker)
    {
        String more;
        more.read(streamer);
        if (path.isEmpty())
            path.assign(more);
        else
            path.appendChar16(u'\\').append(more);
    }
    return true;
}
