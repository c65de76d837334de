#pragma once

// Elements for the tests of the intrusive lists: CountedLink<CmIDLink> and
// CountedLink<CmILink> compare and test equality by their value, keep a tag to
// tell equal elements apart, and count the instances alive so that tests can
// see releases, clones and leaks.

#include "base/cmidlinkedlist.h"
#include "base/cmilinkedlist.h"

#include "counteditem.h"

#include <cstdint>
#include <string>

template <class Link> class CountedLink : public Link
{
public:
    using LinkType = Link;

    explicit CountedLink(int value, char tag = ' ') : value(value), tag(tag) { ++alive; }
    CountedLink(const CountedLink& other) : Link(other), value(other.value), tag(other.tag) { ++alive; }
    ~CountedLink() override { --alive; }

    bool isEqual(const CmObject* other) const override
    {
        const auto* link = dynamic_cast<const CountedLink*>(other);
        return link && link->value == value;
    }
    std::int32_t compare(const CmObject* other) const override
    {
        const int otherValue = static_cast<const CountedLink*>(other)->value;
        return value < otherValue ? -1 : (value > otherValue ? 1 : 0);
    }
    CmObject* clone() const override { return new CountedLink(*this); }

    // The current reference count, read without changing it.
    std::uint32_t references()
    {
        const std::uint32_t count = this->addRef();
        this->release();
        return count - 1;
    }

    int value;
    char tag;

    static inline int alive = 0;
};

using CountedDLink = CountedLink<CmIDLink>;
using CountedILink = CountedLink<CmILink>;

// The element the tests put into each kind of intrusive list.
template <class List> struct CountedLinkFor;
template <> struct CountedLinkFor<CmIDLinkedList>
{
    using type = CountedDLink;
};
template <> struct CountedLinkFor<CmILinkedList>
{
    using type = CountedILink;
};

// Values and tags of a list's elements in order, such as "1a 3 3b".
template <class List> std::string describeLinks(const List& list)
{
    return describe<typename CountedLinkFor<List>::type>(list);
}

// Whether all of the element's links are null: it is in no list.
template <class Link> bool isUnlinked(const Link* link)
{
    if constexpr (requires { link->getPrevious(); })
        return !link->getNext() && !link->getPrevious();
    else
        return !link->getNext();
}
