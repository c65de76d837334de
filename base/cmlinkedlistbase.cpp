/*
 * Keeps a chain of nodes from head to tail and runs the list operations over it. Insertions end in
 * linkAfter and single removals in unlinkNode, so the ends, the count and the back links change
 * together there; removeAll instead resets the whole chain at once. Searches go by object identity
 * (findNode) or by isEqual (findEqualNode) and also give the predecessor, which linking and
 * unlinking need. No node holds a null object, because linkAfter and replaceAt refuse one.
 */
#include "base/cmlinkedlistbase.h"

#include "base/autodelete.h"

CmLinkedListBase::Node* CmLinkedListBase::nodeAt(std::int32_t index) const
{
    if (index < 0 || index >= storageSize)
        return nullptr;
    // storageSize equals the number of nodes, so an index that passed the test meets no null link
    // on the way; index 2 follows two links from the head.
    Node* node = head;
    while (index-- > 0)
        node = node->next;
    return node;
}

CmLinkedListBase::Node* CmLinkedListBase::findNode(const CmObject* object, Node** before) const
{
    // Trails one node behind the walk. A match at the head gives a null predecessor, which
    // linkAfter and unlinkNode take to mean the head position; without a match *before is not
    // written.
    Node* previous = nullptr;
    for (Node* node = head; node; previous = node, node = node->next)
        if (node->object == object)
        {
            *before = previous;
            return node;
        }
    return nullptr;
}

CmLinkedListBase::Node* CmLinkedListBase::findEqualNode(const CmObject* reference, Node** before) const
{
    Node* previous = nullptr;
    for (Node* node = head; node; previous = node, node = node->next)
        if (node->object->isEqual(reference))
        {
            *before = previous;
            return node;
        }
    return nullptr;
}

CmLinkedListBase::Node* CmLinkedListBase::iteratorNode(const CmIterator& iterator) const
{
    const auto* own = dynamic_cast<const CmLinkedListIterator*>(&iterator);
    return own && &own->list == this ? own->node : nullptr;
}

bool CmLinkedListBase::linkAfter(Node* before, CmObject* object)
{
    if (!object)
        return false;
    Node* node = newNode();
    // Both refusals come before any link or count changes, so a false result leaves the list as it
    // was and the object without a new reference.
    if (!node)
        return false;
    // The successor is read before any link is changed: putting B between A and C points B at C
    // first, then A at B. Without a predecessor the old head becomes the successor.
    Node* after = before ? before->next : head;
    node->next = after;
    node->object = object;
    setPrevious(node, before);
    if (before)
        before->next = node;
    else
        head = node;
    if (after)
        setPrevious(after, node);
    else
        tail = node;
    ++storageSize;
    retainItem(object);
    return true;
}

// Joins the neighbours around the node while its next field can still be read, and frees it last.
// Taking out the only node sets head and tail to null. The object's reference is not touched,
// which lets removeFirst and removeLast pass it to the caller.
void CmLinkedListBase::unlinkNode(Node* node, Node* before)
{
    if (before)
        before->next = node->next;
    else
        head = node->next;
    if (node->next)
        setPrevious(node->next, before);
    else
        tail = before;
    --storageSize;
    deleteNode(node);
}

void CmLinkedListBase::removeNode(Node* node, Node* before)
{
    CmObject* object = node->object;
    // Unlinked first, so that whatever the release runs finds the list intact.
    unlinkNode(node, before);
    releaseItem(object);
}

bool CmLinkedListBase::append(CmObject* object)
{
    return linkAfter(tail, object);
}

bool CmLinkedListBase::prepend(CmObject* object)
{
    return linkAfter(nullptr, object);
}

bool CmLinkedListBase::insertAt(std::int32_t index, CmObject* object)
{
    if (index < 0 || index > storageSize)
        return false;
    if (index == storageSize)
        return append(object);
    // Index 2 links after node 1; index 0 has no node before it and passes null, which makes the
    // object the new head.
    return linkAfter(index == 0 ? nullptr : nodeAt(index - 1), object);
}

bool CmLinkedListBase::insertAfterEqual(const CmObject* reference, CmObject* object)
{
    if (!reference || !object)
        return false;
    Node* before = nullptr;
    Node* node = findEqualNode(reference, &before);
    return node && linkAfter(node, object);
}

bool CmLinkedListBase::insertBeforeEqual(const CmObject* reference, CmObject* object)
{
    if (!reference || !object)
        return false;
    Node* before = nullptr;
    Node* node = findEqualNode(reference, &before);
    return node && linkAfter(before, object);
}

bool CmLinkedListBase::insertAfterCurrent(const CmIterator& iterator, CmObject* object)
{
    Node* node = currentNode(iterator);
    return node && linkAfter(node, object);
}

bool CmLinkedListBase::insertBeforeCurrent(const CmIterator& iterator, CmObject* object)
{
    Node* node = currentNode(iterator);
    // The node is tested first, because a null from predecessorOf means something else: the node
    // is the head, and the object goes in front of it.
    return node && linkAfter(predecessorOf(node), object);
}

bool CmLinkedListBase::replaceAt(std::int32_t index, CmObject* object)
{
    Node* node = nodeAt(index);
    if (!object || !node)
        return false;
    // Retained before the old element goes: replacing an element by itself
    // must not drop the last reference first.
    retainItem(object);
    CmObject* old = node->object;
    node->object = object;
    releaseItem(old);
    return true;
}

CmObject* CmLinkedListBase::removeFirst()
{
    if (!head)
        return nullptr;
    CmObject* object = head->object;
    unlinkNode(head, nullptr);
    return object;
}

CmObject* CmLinkedListBase::removeLast()
{
    if (!tail)
        return nullptr;
    CmObject* object = tail->object;
    // The node before the tail becomes the new tail, or null when the tail was the only element.
    unlinkNode(tail, predecessorOf(tail));
    return object;
}

bool CmLinkedListBase::unlink(CmObject* object)
{
    if (!object)
        return false;
    Node* before = nullptr;
    Node* node = findNode(object, &before);
    if (!node)
        return false;
    removeNode(node, before);
    return true;
}

bool CmLinkedListBase::removeAt(std::int32_t index)
{
    // For an index out of range, at gives null and unlink answers false.
    return unlink(at(index));
}

bool CmLinkedListBase::removeCurrent(CmIterator& iterator)
{
    Node* before = nullptr;
    Node* node = findNode(iterator.current(), &before);
    if (!node)
        return false;
    // With an object held twice, the node found may lie before the one the iterator stands on; the
    // iterator then stays where it is. When they are the same node, it must move on before
    // removeNode frees that node. A match also proves that this is a list iterator, which the
    // downcast relies on.
    if (iteratorNode(iterator) == node)
        static_cast<CmLinkedListIterator&>(iterator).node = node->next;
    removeNode(node, before);
    return true;
}

void CmLinkedListBase::removeAll()
{
    // The nodes are unhooked before any element is released, so that code
    // run by a release sees an empty list.
    Node* node = head;
    head = tail = nullptr;
    storageSize = 0;
    while (node)
    {
        // Both fields are read before the node is freed. An element added by code that a release
        // runs starts a new chain at the emptied head, and this loop does not visit it.
        Node* next = node->next;
        CmObject* object = node->object;
        deleteNode(node);
        releaseItem(object);
        node = next;
    }
}

bool CmLinkedListBase::appendAll(const CmContainer& other)
{
    AutoDelete<CmIterator> iterator(other.newIterator());
    // Elements go through the virtual add, so a class that overrides it applies its own checks to
    // each of them.
    while (!iterator->isDone())
        add(iterator->next());
    return true;
}

CmObject* CmLinkedListBase::at(std::int32_t index) const
{
    Node* node = nodeAt(index);
    return node ? node->object : nullptr;
}

CmObject* CmLinkedListBase::findEqual(const CmObject* object) const
{
    if (!object)
        return nullptr;
    Node* before = nullptr;
    Node* node = findEqualNode(object, &before);
    return node ? node->object : nullptr;
}

bool CmLinkedListBase::contains(const CmObject* object) const
{
    Node* before = nullptr;
    return object && findNode(object, &before);
}

std::int32_t CmLinkedListBase::countEqual(const CmObject* object) const
{
    if (!object)
        return 0;
    std::int32_t equal = 0;
    for (Node* node = head; node; node = node->next)
        if (node->object->isEqual(object))
            ++equal;
    return equal;
}

std::int32_t CmLinkedListBase::indexOfEqualElement(const CmObject* object) const
{
    if (!object)
        return -1;
    // In A, B, B an object equal to B gives 1, the first match.
    std::int32_t index = 0;
    for (Node* node = head; node; node = node->next, ++index)
        if (node->object->isEqual(object))
            return index;
    return -1;
}

std::int32_t CmLinkedListBase::indexOfCurrent(const CmIterator& iterator) const
{
    // The search is by identity, so for an object held more than once the index is that of its
    // first node; a done iterator gives -1.
    const CmObject* object = iterator.current();
    if (!object)
        return -1;
    std::int32_t index = 0;
    for (Node* node = head; node; node = node->next, ++index)
        if (node->object == object)
            return index;
    return -1;
}

CmIterator* CmLinkedListBase::newIterator() const
{
    return new CmLinkedListIterator(*this);
}

CmObject* CmLinkedListIterator::next()
{
    // Once done, neither next nor previous brings the iterator back; first or last must reposition
    // it.
    if (!node)
        return nullptr;
    // The iterator has already left the node when the caller gets the object, so the caller may
    // remove that element and go on walking.
    CmObject* object = node->object;
    node = node->next;
    return object;
}

CmObject* CmLinkedListIterator::previous()
{
    if (!node)
        return nullptr;
    CmObject* object = node->object;
    node = list.predecessorOf(node);
    return object;
}
