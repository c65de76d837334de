#pragma once

// CmLinkedList: a singly linked list of objects (see CmLinkedListBase).
// Appending, prepending and taking the first element are constant time;
// taking the last element, walking backwards and index access walk from the
// head.

#include "base/cmlinkedlistbase.h"

#include <cstdint>

class CmLinkedList : public CmLinkedListBase
{
public:
    DECLARE_CMOBJECT_CLASS(CmLinkedList, CmContainer)

    CmLinkedList() = default;
    // Copies take the other's ownership mode and clone when it owns.
    CmLinkedList(const CmLinkedList& other);
    explicit CmLinkedList(const CmContainer& other);
    ~CmLinkedList() override;
    CmLinkedList& operator=(const CmLinkedList& other);

    CmObject* clone() const override { return new CmLinkedList(*this); }

    // Keeps ascending compare order; an object equal to held ones goes after
    // them, except one equal to the first element, which goes in front.
    bool insertSorted(CmObject* object);

protected:
    Node* newNode() const override;
    void deleteNode(Node* node) const override { delete node; }
    void setPrevious(Node*, Node*) const override {}
    // Walks from the head.
    Node* predecessorOf(const Node* node) const override;
    // Inserting next to an iterator goes next to the first node holding its
    // current element.
    Node* currentNode(const CmIterator& iterator) const override;
};
