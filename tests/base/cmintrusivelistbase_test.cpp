// What both intrusive lists do alike, through the operations they share.

#include "base/autodelete.h"
#include "base/cmlinkedlist.h"
#include "base/sharedref.h"

#include "counteditem.h"
#include "intrusivelistfixture.h"

#include <gtest/gtest.h>

namespace
{
// The tests below run once for each list type in Lists. As the base class depends on the template
// parameter, its members have to be reached through this-> and its types through TestFixture.
template <class List> class CmIntrusiveListBaseTest : public IntrusiveListTest<List>
{
};
using Lists = ::testing::Types<CmIDLinkedList, CmILinkedList>;
TYPED_TEST_SUITE(CmIntrusiveListBaseTest, Lists);

TYPED_TEST(CmIntrusiveListBaseTest, UnlinkTakesOutOnlyHeldElements)
{
    using Element = typename TestFixture::Element;
    auto& list = this->list;
    this->fill({1, 2, 3, 4});
    // The stranger equals the held 2 but was never linked, so unlink has to go by the object and
    // not by its value.
    Element stranger(2);
    EXPECT_FALSE(list.unlink(&stranger)); // never added
    EXPECT_FALSE(list.unlink(nullptr));
    EXPECT_EQ(this->checked(), "1 2 3 4");

    Element* two = this->element(list.at(1));
    two->addRef(); // kept to look at after the owning list releases it
    EXPECT_TRUE(list.unlink(two));
    EXPECT_TRUE(isUnlinked(two));
    // The list gave up its reference, and only the one added above is left.
    EXPECT_EQ(two->references(), 1u);
    EXPECT_FALSE(list.unlink(two)); // a second time
    two->release();

    // From 1 3 4 this takes the 1. The indexes then shift, so index 1 in the next line is the 4,
    // the last element.
    EXPECT_TRUE(list.unlink(this->element(list.at(0)))); // first
    EXPECT_TRUE(list.unlink(this->element(list.at(1)))); // last: the last end moves back
    EXPECT_EQ(this->checked(), "3");
    EXPECT_TRUE(list.unlink(this->element(list.at(0)))); // only
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(this->checked(), "");
    EXPECT_EQ(Element::alive, 1);         // the stranger
    EXPECT_FALSE(list.unlink(&stranger)); // empty list

    // Filling the emptied list again shows that no end still points to an element taken out
    // before.
    this->fill({5});
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_FALSE(list.removeAt(0));
    EXPECT_TRUE(list.isEmpty());
}

TYPED_TEST(CmIntrusiveListBaseTest, RemoveByEqualityIsNotOfferedButRemoveCheckedIs)
{
    using Element = typename TestFixture::Element;
    auto& list = this->list;
    list.append(new Element(1));
    list.append(new Element(2, 'a'));
    list.append(new Element(2, 'b'));
    CmObject* held = list.at(1);
    Element equal(2);
    // The equality lookups inherited from the container find nothing, neither for the held object
    // itself nor for an equal one. The variants ending in Element, tried further down, are those
    // that compare.
    for (const CmObject* object : {static_cast<const CmObject*>(held), static_cast<const CmObject*>(&equal)})
    {
        EXPECT_EQ(list.findEqual(object), nullptr);
        EXPECT_FALSE(list.containsEqual(object));
        EXPECT_EQ(list.countEqual(object), 0);
    }
    EXPECT_FALSE(list.remove(held)); // held, yet remove answers false
    EXPECT_EQ(list.count(), 3);

    // The search runs from the front, so 2a is found before 2b, at index 1.
    EXPECT_EQ(list.findEqualElement(&equal), held);
    EXPECT_TRUE(list.containsEqualElement(&equal));
    EXPECT_EQ(list.countEqualElement(&equal), 2);
    EXPECT_EQ(list.indexOfEqualElement(&equal), 1);
    EXPECT_EQ(list.indexOfEqual(&equal), 1); // the container's generic walk
    EXPECT_TRUE(list.contains(held));

    EXPECT_FALSE(list.removeChecked(&equal)); // an equal one is held, but not this very object
    // Removal by identity takes 2a and leaves the equal 2b in place.
    EXPECT_TRUE(list.removeChecked(held));
    EXPECT_EQ(this->checked(), "1 2b");
    Element absent(7);
    EXPECT_FALSE(list.removeChecked(&absent));
    EXPECT_EQ(list.indexOfEqualElement(&absent), -1);
    EXPECT_EQ(list.findEqualElement(nullptr), nullptr);
}

TYPED_TEST(CmIntrusiveListBaseTest, TakingTheEndsHandsTheReferenceOver)
{
    using Element = typename TestFixture::Element;
    auto& list = this->list;
    EXPECT_EQ(list.removeFirst(), nullptr);
    EXPECT_EQ(list.removeLast(), nullptr);
    this->fill({1, 2, 3});
    // SharedRef takes over the reference the list held, so the count stays at 1 and the element is
    // released when the SharedRef goes out of scope.
    SharedRef<Element> last(this->element(list.removeLast()));
    SharedRef<Element> first(this->element(list.removeFirst()));
    EXPECT_EQ(last->value, 3);
    EXPECT_EQ(first->value, 1);
    EXPECT_EQ(last->references(), 1u);
    EXPECT_EQ(first->references(), 1u);
    EXPECT_TRUE(isUnlinked(last.get()));
    EXPECT_TRUE(isUnlinked(first.get()));
    EXPECT_EQ(this->checked(), "2");
    SharedRef<Element> only(this->element(list.removeLast()));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(this->checked(), ""); // both ends were reset

    list.append(new Element(4));
    // Taking the only element from the front must reset the last end too, or the next append would
    // link behind an element that is gone.
    list.removeFirst()->release();
    EXPECT_TRUE(list.isEmpty());
    list.append(new Element(5));
    EXPECT_EQ(this->checked(), "5");
}

TYPED_TEST(CmIntrusiveListBaseTest, ReplaceAtTakesTheOldElementsPlace)
{
    using Element = typename TestFixture::Element;
    auto& list = this->list;
    // In sharing mode the list adds a reference of its own. An element on the stack therefore
    // counts 2 while held and 1 once it is out, and releasing it does not delete it.
    list.setOwnership(CmContainer::kSharing);
    Element one(1), two(2), three(3), four(4), five(5), six(6);
    for (Element* element : {&one, &two, &three})
        list.append(element);
    struct Case
    {
        std::int32_t index;
        Element* replacement;
        Element* old;
        const char* expected;
    };
    // The cases build on one another and cover the first, middle and last place: 1 2 3 becomes 4 2
    // 3, then 4 5 3, then 4 5 6.
    const Case cases[] = {{0, &four, &one, "4 2 3"}, {1, &five, &two, "4 5 3"}, {2, &six, &three, "4 5 6"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_TRUE(list.replaceAt(c.index, c.replacement));
        EXPECT_EQ(this->checked(), c.expected);
        EXPECT_TRUE(isUnlinked(c.old));
        EXPECT_EQ(c.old->references(), 1u); // the list's reference went
        EXPECT_EQ(c.replacement->references(), 2u);
    }
    // Old and new element are the same object here, so the reference added and the one released
    // must cancel out and the link must stay in place.
    EXPECT_TRUE(list.replaceAt(1, &five)); // by itself: the place and the count stay
    EXPECT_EQ(this->checked(), "4 5 6");
    EXPECT_EQ(five.references(), 2u);
    EXPECT_FALSE(list.replaceAt(3, &one));
    EXPECT_FALSE(list.replaceAt(-1, &one));
    EXPECT_FALSE(list.replaceAt(0, nullptr));
    EXPECT_TRUE(isUnlinked(&one));
    // The fixture's list outlives the elements on this stack frame, so it has to let go of them
    // before they are destroyed.
    list.removeAll();
}

TYPED_TEST(CmIntrusiveListBaseTest, RemoveAllReleasesByTheModeAndElementsCanBeLinkedAgain)
{
    using Element = typename TestFixture::Element;
    Element a(1), b(2);
    TypeParam shared;
    shared.setOwnership(CmContainer::kSharing);
    shared.append(&a);
    shared.append(&b);
    EXPECT_EQ(a.references(), 2u);
    shared.removeAll();
    EXPECT_TRUE(shared.isEmpty());
    EXPECT_EQ(a.references(), 1u);
    EXPECT_EQ(b.references(), 1u);

    // The elements left unlinked and can be linked again.
    EXPECT_TRUE(isUnlinked(&a));
    EXPECT_TRUE(isUnlinked(&b));
    TypeParam plain;
    // The elements are linked in the opposite order this time, so a link left over from the first
    // list would show up in the sequence.
    plain.append(&b);
    plain.append(&a);
    EXPECT_EQ(this->checked(plain), "2 1");
    plain.removeAll();

    this->fill({3, 4});
    this->list.removeAll(); // owning: both are deleted
    // Only a and b on the stack are left; 3 and 4 went with the list's references.
    EXPECT_EQ(Element::alive, 2);
}

TYPED_TEST(CmIntrusiveListBaseTest, ElementsTakenOutByRemoveAllAreNotHeldAnyMore)
{
    // Elements that outlive a list that held them, then the list used again:
    // unlinking the former middle element must not cut into the list.
    using Element = typename TestFixture::Element;
    Element a(1), b(2), c(3), d(4);
    TypeParam list;
    list.setOwnership(CmContainer::kSharing);
    for (Element* element : {&a, &b, &c})
        list.append(element);
    list.removeAll();
    list.append(&d);
    // b used to have a neighbour on either side. If removeAll had left its links set, unlink could
    // take it for a held element and alter the ends or the count of a list that now holds only 4.
    EXPECT_FALSE(list.unlink(&b));
    EXPECT_FALSE(list.unlink(&a));
    EXPECT_EQ(this->checked(list), "4");
    EXPECT_EQ(d.references(), 2u);
    EXPECT_EQ(b.references(), 1u);
    list.removeAll();
}

TYPED_TEST(CmIntrusiveListBaseTest, CloneOfALinkedElementIsUnlinked)
{
    this->fill({1, 2, 3});
    // The clone carries the value 2 but none of the links. A copied link would lead from the other
    // list into this one, to the 3 that follows the original.
    SharedRef<CmObject> copy(this->list.at(1)->clone());
    auto* link = this->element(copy.get());
    EXPECT_TRUE(isUnlinked(link));
    TypeParam other;
    EXPECT_TRUE(other.append(link));
    EXPECT_EQ(this->checked(), "1 2 3"); // the first list is untouched
    EXPECT_EQ(this->checked(other), "2");
    other.removeAll();
}

TYPED_TEST(CmIntrusiveListBaseTest, IteratorsWalkBackToTheFirst)
{
    auto& list = this->list;
    this->fill({1, 2, 3});
    AutoDelete<CmIterator> it(list.newIterator());
    EXPECT_EQ(this->element(it->current())->value, 1);
    it->last();
    EXPECT_EQ(this->element(it->previous())->value, 3);
    EXPECT_EQ(this->element(it->previous())->value, 2);
    // Two steps back from 3 leave the iterator on the first element. The third answers that
    // element too and only then leaves the iterator done, where the index is -1.
    EXPECT_EQ(list.indexOfCurrent(*it), 0);
    EXPECT_EQ(this->element(it->previous())->value, 1);
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(list.indexOfCurrent(*it), -1);

    // Removing through the iterator moves it on to the element that followed.
    it->first();
    it->next();
    EXPECT_TRUE(list.removeCurrent(*it));
    EXPECT_EQ(this->element(it->current())->value, 3);
    EXPECT_TRUE(list.removeCurrent(*it));
    EXPECT_TRUE(it->isDone());
    EXPECT_FALSE(list.removeCurrent(*it));
    EXPECT_EQ(this->checked(), "1");
}

TYPED_TEST(CmIntrusiveListBaseTest, EditingThroughIterators)
{
    using Element = typename TestFixture::Element;
    auto& list = this->list;
    this->fill({1, 2, 3});
    AutoDelete<CmIterator> it(list.newIterator());
    it->last();
    EXPECT_EQ(this->element(it->previous())->value, 3);
    EXPECT_EQ(list.indexOfCurrent(*it), 1);
    // Neither insertion moves the iterator off the 2: 7 goes behind it and 8 in front, which turns
    // 1 2 3 into 1 8 2 7 3.
    EXPECT_TRUE(list.insertAfterCurrent(*it, new Element(7)));
    EXPECT_TRUE(list.insertBeforeCurrent(*it, new Element(8)));
    EXPECT_EQ(this->checked(), "1 8 2 7 3");

    // Removing through the iterator moves it on to the element that followed.
    EXPECT_TRUE(list.removeCurrent(*it));
    EXPECT_EQ(this->element(it->current())->value, 7);
    // Removing the last element leaves nothing to move on to, so the iterator ends up done and
    // does not fall back to 7.
    it->last();
    EXPECT_TRUE(list.removeCurrent(*it));
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(this->checked(), "1 8 7");

    // A done iterator names no element.
    EXPECT_FALSE(list.removeCurrent(*it));
    EXPECT_EQ(list.indexOfCurrent(*it), -1);
    auto* refused = new Element(9);
    EXPECT_FALSE(list.insertAfterCurrent(*it, refused));
    EXPECT_FALSE(list.insertBeforeCurrent(*it, refused));
    refused->release();

    // removeAt goes by index.
    EXPECT_TRUE(list.removeAt(1));
    // Two elements are left, so index 2 is one past the end.
    EXPECT_FALSE(list.removeAt(2));
    EXPECT_EQ(this->checked(), "1 7");
}

TYPED_TEST(CmIntrusiveListBaseTest, CopiesCloneOrRefuseToShareElements)
{
    using Element = typename TestFixture::Element;
    auto& list = this->list;
    this->fill({1, 2});
    TypeParam copy(list); // owning: clones
    EXPECT_EQ(copy.getOwnership(), CmContainer::kOwning);
    EXPECT_EQ(this->checked(copy), "1 2");
    EXPECT_NE(copy.at(0), list.at(0));
    // Two originals and two clones are alive, so the copy shares no element with its source.
    EXPECT_EQ(Element::alive, 4);
    SharedRef<CmObject> copyOfList(list.clone());
    EXPECT_EQ(describeLinks(*static_cast<TypeParam*>(copyOfList.get())), "1 2");

    // The elements of a non-owning intrusive list cannot be held by a second
    // one: nothing is copied and the source stays whole.
    TypeParam plain;
    this->fill(plain, {5, 6});
    // The cast selects the constructor that takes any container. It has to refuse as well, because
    // an element has only one set of links and linking it here would break the chain of plain.
    TypeParam refused(static_cast<const CmContainer&>(plain));
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_EQ(this->checked(plain), "5 6");
    // The assignment still drops the former elements of copy and takes over the mode, although it
    // gets no new elements.
    copy = plain;
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(copy.getOwnership(), CmContainer::kNotOwning);
    EXPECT_EQ(this->checked(plain), "5 6");
    // This list does not own its elements, so they are taken out one by one and released by hand;
    // removeFirst answers null once the list is empty.
    for (CmObject* element = plain.removeFirst(); element; element = plain.removeFirst())
        element->release();

    // From another kind of container the elements themselves are linked.
    Element a(3), b(4);
    CountedItem notALink(9);
    CmLinkedList source;
    source.setOwnership(CmContainer::kSharing);
    source.append(&a);
    source.append(&notALink);
    source.append(&b);
    // The source keeps its elements without using their links, so they can be held by both lists
    // at once.
    TypeParam linked(source);
    EXPECT_EQ(linked.getOwnership(), CmContainer::kSharing);
    EXPECT_EQ(this->checked(linked), "3 4"); // the object that is no link was refused
    // One reference is the object's own, one is held by source and one by linked. The refused
    // object below has only the first two, so refusing it left no reference behind.
    EXPECT_EQ(a.references(), 3u);
    EXPECT_EQ(notALink.references(), 2u);
    linked.removeAll();
    source.removeAll();
}
} // namespace
