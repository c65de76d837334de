#include "base/cmdlinkedlist.h"

#include "base/autodelete.h"

#include <new>

MetaClass CmDLinkedList::metaClassRecord("CmDLinkedList", createObject<CmDLinkedList>, nullptr,
                                         &CmContainer::metaClassRecord);

CmDLinkedList::CmDLinkedList(const CmDLinkedList& other) : CmContainer()
{
    copyFrom(other);
}

CmDLinkedList::CmDLinkedList(const CmContainer& other)
{
    copyFrom(other);
}

CmDLinkedList::~CmDLinkedList()
{
    removeAll();
}

CmDLinkedList& CmDLinkedList::operator=(const CmDLinkedList& other)
{
    if (&other != this)
    {
        removeAll();
        copyFrom(other);
    }
    return *this;
}

CmDLinkedList::Node* CmDLinkedList::nodeAt(std::int32_t index) const
{
    if (index < 0 || index >= storageSize)
        return nullptr;
    Node* node = head;
    while (index-- > 0)
        node = node->next;
    return node;
}

CmDLinkedList::Node* CmDLinkedList::findNode(const CmObject* object) const
{
    for (Node* node = head; node; node = node->next)
        if (node->object == object)
            return node;
    return nullptr;
}

CmDLinkedList::Node* CmDLinkedList::findEqualNode(const CmObject* reference) const
{
    for (Node* node = head; node; node = node->next)
        if (node->object->isEqual(reference))
            return node;
    return nullptr;
}

CmDLinkedList::Node* CmDLinkedList::iteratorNode(const CmIterator& iterator) const
{
    const auto* own = dynamic_cast<const CmDLinkedListIterator*>(&iterator);
    return own && &own->list == this ? own->node : nullptr;
}

bool CmDLinkedList::linkAfter(Node* before, CmObject* object)
{
    if (!object)
        return false;
    Node* after = before ? before->next : head;
    Node* node = new (std::nothrow) Node{after, object, before};
    if (!node)
        return false;
    if (before)
        before->next = node;
    else
        head = node;
    if (after)
        after->previous = node;
    else
        tail = node;
    ++storageSize;
    retainItem(object);
    return true;
}

void CmDLinkedList::unlinkNode(Node* node)
{
    if (node->previous)
        node->previous->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        tail = node->previous;
    --storageSize;
    delete node;
}

bool CmDLinkedList::append(CmObject* object)
{
    return linkAfter(tail, object);
}

bool CmDLinkedList::prepend(CmObject* object)
{
    return linkAfter(nullptr, object);
}

bool CmDLinkedList::insertAt(std::int32_t index, CmObject* object)
{
    if (index < 0 || index > storageSize)
        return false;
    if (index == storageSize)
        return append(object);
    return linkAfter(nodeAt(index)->previous, object);
}

bool CmDLinkedList::insertAfterEqual(const CmObject* reference, CmObject* object)
{
    if (!reference || !object)
        return false;
    Node* node = findEqualNode(reference);
    return node && linkAfter(node, object);
}

bool CmDLinkedList::insertBeforeEqual(const CmObject* reference, CmObject* object)
{
    if (!reference || !object)
        return false;
    Node* node = findEqualNode(reference);
    return node && linkAfter(node->previous, object);
}

bool CmDLinkedList::insertAfterCurrent(const CmIterator& iterator, CmObject* object)
{
    Node* node = iteratorNode(iterator);
    return node && linkAfter(node, object);
}

bool CmDLinkedList::insertBeforeCurrent(const CmIterator& iterator, CmObject* object)
{
    Node* node = iteratorNode(iterator);
    return node && linkAfter(node->previous, object);
}

bool CmDLinkedList::replaceAt(std::int32_t index, CmObject* object)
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

CmObject* CmDLinkedList::removeFirst()
{
    if (!head)
        return nullptr;
    CmObject* object = head->object;
    unlinkNode(head);
    return object;
}

CmObject* CmDLinkedList::removeLast()
{
    if (!tail)
        return nullptr;
    CmObject* object = tail->object;
    unlinkNode(tail);
    return object;
}

bool CmDLinkedList::unlink(CmObject* object)
{
    if (!object)
        return false;
    Node* node = findNode(object);
    if (!node)
        return false;
    // Unlinked first, so that whatever the release runs finds the list intact.
    unlinkNode(node);
    releaseItem(object);
    return true;
}

bool CmDLinkedList::removeAt(std::int32_t index)
{
    return unlink(at(index));
}

bool CmDLinkedList::removeCurrent(CmIterator& iterator)
{
    CmObject* object = iterator.current();
    Node* node = findNode(object);
    if (!node)
        return false;
    auto* own = dynamic_cast<CmDLinkedListIterator*>(&iterator);
    if (own && &own->list == this && own->node == node)
        own->node = node->next;
    return unlink(object);
}

void CmDLinkedList::removeAll()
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

bool CmDLinkedList::appendAll(const CmContainer& other)
{
    AutoDelete<CmIterator> iterator(other.newIterator());
    while (!iterator->isDone())
        add(iterator->next());
    return true;
}

CmObject* CmDLinkedList::at(std::int32_t index) const
{
    Node* node = nodeAt(index);
    return node ? node->object : nullptr;
}

CmObject* CmDLinkedList::findEqual(const CmObject* object) const
{
    if (!object)
        return nullptr;
    Node* node = findEqualNode(object);
    return node ? node->object : nullptr;
}

bool CmDLinkedList::contains(const CmObject* object) const
{
    return object && findNode(object);
}

std::int32_t CmDLinkedList::countEqual(const CmObject* object) const
{
    if (!object)
        return 0;
    std::int32_t equal = 0;
    for (Node* node = head; node; node = node->next)
        if (node->object->isEqual(object))
            ++equal;
    return equal;
}

std::int32_t CmDLinkedList::indexOfEqualElement(const CmObject* object) const
{
    if (!object)
        return -1;
    std::int32_t index = 0;
    for (Node* node = head; node; node = node->next, ++index)
        if (node->object->isEqual(object))
            return index;
    return -1;
}

std::int32_t CmDLinkedList::indexOfCurrent(const CmIterator& iterator) const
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

CmIterator* CmDLinkedList::newIterator() const
{
    return new CmDLinkedListIterator(*this);
}

CmObject* CmDLinkedListIterator::next()
{
    if (!node)
        return nullptr;
    CmObject* object = node->object;
    node = node->next;
    return object;
}

CmObject* CmDLinkedListIterator::previous()
{
    if (!node)
        return nullptr;
    CmObject* object = node->object;
    node = node->previous;
    return object;
}
