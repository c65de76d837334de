#include "base/cmlinkedlist.h"

#include "base/autodelete.h"

#include <new>

MetaClass CmLinkedList::metaClassRecord("CmLinkedList", createObject<CmLinkedList>, nullptr,
                                        &CmContainer::metaClassRecord);

CmLinkedList::CmLinkedList(const CmLinkedList& other) : CmContainer()
{
    copyFrom(other);
}

CmLinkedList::CmLinkedList(const CmContainer& other)
{
    copyFrom(other);
}

CmLinkedList::~CmLinkedList()
{
    removeAll();
}

CmLinkedList& CmLinkedList::operator=(const CmLinkedList& other)
{
    if (&other != this)
    {
        removeAll();
        copyFrom(other);
    }
    return *this;
}

CmLinkedList::Node* CmLinkedList::nodeAt(std::int32_t index) const
{
    if (index < 0 || index >= storageSize)
        return nullptr;
    Node* node = head;
    while (index-- > 0)
        node = node->next;
    return node;
}

CmLinkedList::Node* CmLinkedList::predecessorOf(const Node* node) const
{
    Node* before = nullptr;
    for (Node* walk = head; walk && walk != node; walk = walk->next)
        before = walk;
    return before;
}

CmLinkedList::Node* CmLinkedList::findNode(const CmObject* object, Node** before) const
{
    Node* previous = nullptr;
    for (Node* node = head; node; previous = node, node = node->next)
        if (node->object == object)
        {
            *before = previous;
            return node;
        }
    return nullptr;
}

CmLinkedList::Node* CmLinkedList::findEqualNode(const CmObject* reference, Node** before) const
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

bool CmLinkedList::linkAfter(Node* before, CmObject* object)
{
    if (!object)
        return false;
    Node* node = new (std::nothrow) Node{nullptr, object};
    if (!node)
        return false;
    if (before)
    {
        node->next = before->next;
        before->next = node;
    }
    else
    {
        node->next = head;
        head = node;
    }
    if (!node->next)
        tail = node;
    ++storageSize;
    retainItem(object);
    return true;
}

void CmLinkedList::unlinkNode(Node* node, Node* before)
{
    if (before)
        before->next = node->next;
    else
        head = node->next;
    if (tail == node)
        tail = before;
    --storageSize;
    delete node;
}

bool CmLinkedList::append(CmObject* object)
{
    return linkAfter(tail, object);
}

bool CmLinkedList::prepend(CmObject* object)
{
    return linkAfter(nullptr, object);
}

bool CmLinkedList::insertAt(std::int32_t index, CmObject* object)
{
    if (index < 0 || index > storageSize)
        return false;
    if (index == storageSize)
        return append(object);
    return linkAfter(index == 0 ? nullptr : nodeAt(index - 1), object);
}

bool CmLinkedList::insertSorted(CmObject* object)
{
    if (!object)
        return false;
    if (!head)
        return append(object);
    if (object->compare(tail->object) >= 0)
        return append(object);
    if (object->compare(head->object) <= 0)
        return prepend(object);
    Node* before = head;
    while (before->next && object->compare(before->next->object) >= 0)
        before = before->next;
    return linkAfter(before, object);
}

bool CmLinkedList::insertAfterEqual(const CmObject* reference, CmObject* object)
{
    if (!reference || !object)
        return false;
    Node* before = nullptr;
    Node* node = findEqualNode(reference, &before);
    return node && linkAfter(node, object);
}

bool CmLinkedList::insertBeforeEqual(const CmObject* reference, CmObject* object)
{
    if (!reference || !object)
        return false;
    Node* before = nullptr;
    Node* node = findEqualNode(reference, &before);
    return node && linkAfter(before, object);
}

bool CmLinkedList::insertAfterCurrent(const CmIterator& iterator, CmObject* object)
{
    Node* before = nullptr;
    Node* node = findNode(iterator.current(), &before);
    return node && linkAfter(node, object);
}

bool CmLinkedList::insertBeforeCurrent(const CmIterator& iterator, CmObject* object)
{
    Node* before = nullptr;
    Node* node = findNode(iterator.current(), &before);
    return node && linkAfter(before, object);
}

bool CmLinkedList::replaceAt(std::int32_t index, CmObject* object)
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

CmObject* CmLinkedList::removeFirst()
{
    if (!head)
        return nullptr;
    CmObject* object = head->object;
    unlinkNode(head, nullptr);
    return object;
}

CmObject* CmLinkedList::removeLast()
{
    if (!tail)
        return nullptr;
    CmObject* object = tail->object;
    unlinkNode(tail, predecessorOf(tail));
    return object;
}

bool CmLinkedList::unlink(CmObject* object)
{
    if (!object)
        return false;
    Node* before = nullptr;
    Node* node = findNode(object, &before);
    if (!node)
        return false;
    // Unlinked first, so that whatever the release runs finds the list intact.
    unlinkNode(node, before);
    releaseItem(object);
    return true;
}

bool CmLinkedList::removeAt(std::int32_t index)
{
    return unlink(at(index));
}

bool CmLinkedList::removeCurrent(CmIterator& iterator)
{
    CmObject* object = iterator.current();
    Node* before = nullptr;
    Node* node = findNode(object, &before);
    if (!node)
        return false;
    auto* own = dynamic_cast<CmLinkedListIterator*>(&iterator);
    if (own && &own->list == this && own->node == node)
        own->node = node->next;
    return unlink(object);
}

void CmLinkedList::removeAll()
{
    // The nodes are unhooked before any element is released, so that code
    // run by a release sees an empty list.
    Node* node = head;
    head = tail = nullptr;
    storageSize = 0;
    while (node)
    {
        Node* next = node->next;
        CmObject* object = node->object;
        delete node;
        releaseItem(object);
        node = next;
    }
}

bool CmLinkedList::appendAll(const CmContainer& other)
{
    AutoDelete<CmIterator> iterator(other.newIterator());
    while (!iterator->isDone())
        add(iterator->next());
    return true;
}

CmObject* CmLinkedList::at(std::int32_t index) const
{
    Node* node = nodeAt(index);
    return node ? node->object : nullptr;
}

CmObject* CmLinkedList::findEqual(const CmObject* object) const
{
    if (!object)
        return nullptr;
    Node* before = nullptr;
    Node* node = findEqualNode(object, &before);
    return node ? node->object : nullptr;
}

bool CmLinkedList::contains(const CmObject* object) const
{
    Node* before = nullptr;
    return object && findNode(object, &before);
}

std::int32_t CmLinkedList::countEqual(const CmObject* object) const
{
    if (!object)
        return 0;
    std::int32_t equal = 0;
    for (Node* node = head; node; node = node->next)
        if (node->object->isEqual(object))
            ++equal;
    return equal;
}

std::int32_t CmLinkedList::indexOfEqualElement(const CmObject* object) const
{
    if (!object)
        return -1;
    std::int32_t index = 0;
    for (Node* node = head; node; node = node->next, ++index)
        if (node->object->isEqual(object))
            return index;
    return -1;
}

std::int32_t CmLinkedList::indexOfCurrent(const CmIterator& iterator) const
{
    const CmObject* object = iterator.current();
    if (!object)
        return -1;
    std::int32_t index = 0;
    for (Node* node = head; node; node = node->next, ++index)
        if (node->object == object)
            return index;
    return -1;
}

CmIterator* CmLinkedList::newIterator() const
{
    return new CmLinkedListIterator(*this);
}

CmObject* CmLinkedListIterator::next()
{
    if (!node)
        return nullptr;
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
