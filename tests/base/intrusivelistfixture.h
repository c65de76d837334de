#pragma once

// The fixture of the intrusive-list tests: a list of that kind that owns its
// elements, filled with CountedLinks, and a check of its links. No element may
// be left alive at the end of a test.

#include "base/cmcontainer.h"

#include "countedlink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

// What is wrong with the links of a list, or "" when they agree with its count:
// following the next links from the first element reaches the last in count
// steps, and each back link of doubly linked elements names the element
// before (null for the first).
template <class List> std::string linkProblem(const List& list)
{
    using Link = typename CountedLinkFor<List>::type::LinkType;
    const Link* before = nullptr;
    std::int32_t steps = 0;
    for (auto* link = static_cast<const Link*>(list.at(0)); link; before = link, link = link->getNext())
    {
        if constexpr (requires { link->getPrevious(); })
            if (link->getPrevious() != before)
                return "back link broken";
        if (++steps > list.count())
            return "more linked than counted";
    }
    return steps == list.count() ? "" : "fewer linked than counted";
}

template <class List> class IntrusiveListTest : public ::testing::Test
{
protected:
    using Element = typename CountedLinkFor<List>::type;

    IntrusiveListTest() { list.setOwnership(CmContainer::kOwning); }
    ~IntrusiveListTest() override
    {
        list.removeAll();
        EXPECT_EQ(Element::alive, 0);
    }

    static Element* element(CmObject* object) { return static_cast<Element*>(object); }

    // Appends new elements with these values.
    static void fill(List& target, std::initializer_list<int> values)
    {
        for (int value : values)
            target.append(new Element(value));
    }
    void fill(std::initializer_list<int> values) { fill(list, values); }

    // The elements in order (see describeLinks) once the links agree with the
    // count and appending finds the last end; else what is wrong.
    static std::string checked(List& target)
    {
        const std::string problem = linkProblem(target);
        if (!problem.empty())
            return problem;
        // A probe the mode does not count goes in at the end and out again.
        const std::int16_t mode = target.getOwnership();
        target.setOwnership(CmContainer::kNotOwning);
        Element probe(0);
        target.append(&probe);
        const bool reached = target.at(target.count() - 1) == &probe;
        target.unlink(&probe);
        target.setOwnership(mode);
        return reached ? describeLinks(target) : "last end lost";
    }
    std::string checked() { return checked(list); }

    List list;
};
