#pragma once

// CmDLinkedList: a doubly linked list of objects (see CmLinkedListBase). It
// offers CmLinkedList's operations with the same meanings; the back links
// make taking the last element, walking backwards and inserting next to an
// iterator constant time.

#include "base/cmlinkedlistbase.h"

class CmDLinkedList : public CmLinkedListBase
{
public:
    DECLARE_CMOBJECT_CLASS(CmDLinkedList, CmContainer)

    CmDLinkedList() = default;
    // Copies take the other's ownership mode and clone when it owns.
    CmDLinkedList(const CmDLinkedList& other);
    explicit CmDLinkedList(const CmContainer& other);
    ~CmDLinkedList() override;
    CmDLinkedList& operator=(const CmDLinkedList& other);

    CmObject* clone() const override { return new CmDLinkedList(*this); }

protected:
    struct BackLinkedNode : Node
    {
        Node* previous;
    };

    Node* newNode() const override;
    void deleteNode(Node* node) const override { delete static_cast<BackLinkedNode*>(node); }
    void setPrevious(Node* node, Node* previous) const override
    {
        static_cast<BackLinkedNode*>(node)->previous = previous;
    }
    Node* predecessorOf(const Node* node) const override
    {
        return static_cast<const BackLinkedNode*>(node)->previous;
    }
    // Inserting next to an iterator goes next to the node it stands on; there
    // is none when it is done or is not an iterator of this list.
    Node* currentNode(const CmIterator& iterator) const override { return iteratorNode(iterator); }
};
