/*
 * Registers maker functions under a category, name and class ID, then finds, creates, lists and
 * removes the components by the registry's different routes. The makers return Thing or Gadget
 * objects, whose live count shows whether references balance, while view makers log their calls in
 * madeViews. The fixture gives its tests a fresh registry and defaults pool, so order and contents
 * depend on the test alone. The last test instead looks at the program-wide registry and the hooks
 * that lead to it.
 */
#include "components/fcomponentregistry.h"

#include "base/classfactory.h"
#include "base/cmdelegatingunknown.h"
#include "base/sharedref.h"
#include "components/fcompiledincomponentdescription.h"
#include "components/fviewcomponent.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/fnpath.h"
#include "tests/platform/tempfolder.h"
#include "ui/values/ustringlistvalue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Objects the components make, counted so that a test sees them go.
class Thing : public CmObject
{
public:
    // isA() and the typed create calls compare these names, and a Gadget answers to "Thing" as
    // well as to its own.
    DECLARE_CLASS_NAMES(Thing, CmObject)
    Thing() { ++alive; }
    ~Thing() override { --alive; }
    // Shared by all tests of the process and compared with absolute values such as 0 and 1, so an
    // object leaked by one test would upset the later ones.
    static inline int alive = 0;
};

class Gadget : public Thing
{
public:
    DECLARE_CLASS_NAMES(Gadget, Thing)
};

// The new object's single reference passes to whoever asked the registry for it. The makers ignore
// their arguments, so what comes back depends only on which maker was registered.
FUnknown* makeThing(FUnknown*, FComponentDescription*)
{
    return static_cast<FObject*>(new Thing);
}

FUnknown* makeGadget(FUnknown*, FComponentDescription*)
{
    return static_cast<FObject*>(new Gadget);
}

// Stands for a component that is registered properly but fails when asked for an object.
FUnknown* makeNothing(FUnknown*, FComponentDescription*)
{
    return nullptr;
}

// Has the signature of the other registration overload, which takes a maker called with a number
// instead of a host and a description.
FUnknown* makeThingFromWord(std::int32_t)
{
    return static_cast<FObject*>(new Thing);
}

// Registry over an empty folder, with a defaults pool of its own.
class CompiledInRegistry : public ::testing::Test
{
protected:
    CompiledInRegistry()
    {
        registry.setFolder(FNPath(ConstString(temp.windows("Components").c_str()), FPath::kFolder));
    }
    // This body runs before the members are destroyed, so the fixture gives up its pool reference
    // while the registry still exists.
    ~CompiledInRegistry() override { pool->release(); }

    std::vector<std::string> namesOf(const char* category)
    {
        // The index must stay below the count: getName() answers null past the end, and a
        // std::string cannot be built from null.
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < registry.countCategory(category); ++i)
            names.emplace_back(registry.getName(category, i));
        return names;
    }

    TempFolder temp;
    // Must be declared before registry, whose initializer reads it; members are built in the order
    // of declaration.
    FDefaultPool* pool = new FDefaultPool;
    FComponentRegistry registry{u"Components", pool};
};

// Class IDs that live long enough to be passed by address.
const FUID& idOf(std::uint8_t n)
{
    // One slot for each value of the 8-bit argument, so the index cannot leave the array. Asking
    // again for the same n writes an equal ID to the same slot, and addresses given out earlier
    // keep their meaning.
    static FUID ids[256];
    ids[n] = FUID(0xC0FFEE00, 0x11112222, 0x33334444, n);
    return ids[n];
}
} // namespace

TEST_F(CompiledInRegistry, AnEmptyRegistryCountsNothingAndMakesNothing)
{
    EXPECT_EQ(registry.countCategory("Device Detection"), 0);
    EXPECT_EQ(registry.createByIndex(nullptr, "Device Detection", 0), nullptr);
    EXPECT_EQ(registry.createByName(nullptr, "Device Detection", "Any"), nullptr);
    EXPECT_EQ(registry.createByClassID(nullptr, idOf(1)), nullptr);
    EXPECT_EQ(registry.getName("Device Detection", 0), nullptr);
    // A missing entry reports a cardinality of 1, not 0, unlike the lookups around it, which
    // answer null.
    EXPECT_EQ(registry.getCardinality("Device Detection", 0), 1);
    EXPECT_FALSE(registry.isActive(idOf(1)));
    EXPECT_EQ(registry.makeNameList("Device Detection"), nullptr);
    EXPECT_EQ(registry.getModuleCount(), 0);
}

TEST_F(CompiledInRegistry, ComponentsSortByCategoryThenNameWithCaseAndKeepTheOrderOfEquals)
{
    registry.registerCompiledIn("Zeta", "first", 1, makeThing, &idOf(1));
    registry.registerCompiledIn("Alpha", "b", 1, makeThing, &idOf(2));
    registry.registerCompiledIn("Alpha", "B", 1, makeThing, &idOf(3));
    registry.registerCompiledIn("Alpha", "a", 1, makeThing, &idOf(4));
    registry.registerCompiledIn("Alpha", "B", 5, makeThing, &idOf(5));

    // Order follows the character codes: 'B' is 0x42, 'a' 0x61 and 'b' 0x62. The two entries named
    // "B" are IDs 3 and 5, registered in that order.
    EXPECT_EQ(namesOf("Alpha"), (std::vector<std::string>{"B", "B", "a", "b"}));
    // Equal entries stay in the order in which they came.
    EXPECT_EQ(registry.findByIndex("Alpha", 0)->getClassID(), idOf(3));
    EXPECT_EQ(registry.findByIndex("Alpha", 1)->getClassID(), idOf(5));
    EXPECT_EQ(registry.getCardinality("Alpha", 1), 5);
    EXPECT_EQ(namesOf("Zeta"), std::vector<std::string>{"first"});
    // Categories compare exactly.
    EXPECT_EQ(registry.countCategory("alpha"), 0);

    // Names are found ignoring case: the first in list order.
    EXPECT_EQ(registry.findByName("Alpha", "b")->getClassID(), idOf(3));
    EXPECT_EQ(registry.findByName("Alpha", "A")->getClassID(), idOf(4));
    // The category bounds the search: "b" exists in Alpha, but not in Zeta.
    EXPECT_EQ(registry.findByName("Zeta", "b"), nullptr);

    EXPECT_TRUE(registry.removeComponent(idOf(3)));
    EXPECT_FALSE(registry.removeComponent(idOf(3)));
    // With ID 3 gone the search meets the other "B", ID 5, before the exact "b" of ID 2. An exact
    // match in case gets no preference.
    EXPECT_EQ(registry.findByName("Alpha", "b")->getClassID(), idOf(5));
}

TEST_F(CompiledInRegistry, AnInactiveComponentIsStillFoundAndMade)
{
    // A zero stored under the component's name makes it inactive, while Saw, without an entry,
    // counts as active. The path begins with the name the fixture gives its registry.
    pool->getDefaults("Components\\Category Tools\\Available", 0, true)->setInt("Hammer", 0);
    registry.registerCompiledIn("Tools", "Hammer", 1, makeThing, &idOf(1));
    registry.registerCompiledIn("Tools", "Saw", 1, makeThing, &idOf(2));
    EXPECT_FALSE(registry.isActive(idOf(1)));
    EXPECT_TRUE(registry.isActive(idOf(2)));

    SharedRef<FUnknown> hammer(registry.createByName(nullptr, "Tools", "hammer"));
    ASSERT_NE(hammer.get(), nullptr);
    EXPECT_TRUE(registry.isActive(idOf(1))) << "making one marks it active";

    registry.findByClassID(idOf(2))->setActive(false);
    // Writes the current state of the whole category: Hammer became active by being made, so its 0
    // turns into 1, and Saw gets an entry it did not have.
    registry.writeAvailability("Tools");
    FDefaults* group = pool->getDefaults("Components\\Category Tools\\Available", 0, false);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getInt("Hammer"), 1);
    // Starts at -1 so that the 0 expected below can only have come from the stored entry.
    std::int32_t saw = -1;
    EXPECT_TRUE(group->getIntValue("Saw", saw));
    EXPECT_EQ(saw, 0);
}

TEST_F(CompiledInRegistry, TypedCreationReleasesAnObjectOfAnotherClass)
{
    registry.registerCompiledIn("Things", "Plain", 1, makeThing, &idOf(1));
    registry.registerCompiledIn("Things", "Gadget", 1, makeGadget, &idOf(2));
    registry.registerCompiledIn("Things", "Broken", 1, makeNothing, &idOf(3));

    // Plain makes a Thing, which is not a Gadget. The caller gets null and could not release the
    // object, so the registry has to; the live count of 0 proves it did.
    EXPECT_EQ(registry.createTypedByName("Gadget", nullptr, "Things", "Plain"), nullptr);
    EXPECT_EQ(Thing::alive, 0);
    SharedRef<FUnknown> gadget(registry.createTypedByClassID("Thing", nullptr, idOf(2)));
    EXPECT_NE(gadget.get(), nullptr) << "a base class's name is enough";
    // Index 0 is Broken although it was registered last, because the names sort as Broken, Gadget,
    // Plain.
    EXPECT_EQ(registry.createTypedByIndex("Thing", nullptr, "Things", 0), nullptr) << "Broken makes nothing";
}

TEST_F(CompiledInRegistry, AComponentForAnObjectIsChosenByItsOwnClassFirst)
{
    registry.registerCompiledIn("Editors", "Thing", 1, makeThing, &idOf(1));
    registry.registerCompiledIn("Editors", "Gadget", 1, makeGadget, &idOf(2));
    SharedRef<Gadget> gadget(new Gadget);
    SharedRef<Thing> thing(new Thing);

    // The component's name is matched with the object's class name. A Gadget is a Thing too, and
    // "Thing" was registered first, so this shows that neither the base class nor the order of
    // registration wins.
    SharedRef<FUnknown> forGadget(registry.createForObject(gadget, "Editors"));
    SharedRef<FUnknown> forThing(registry.createForObject(thing, "Editors"));
    EXPECT_TRUE(unknownToCmObject(forGadget)->isA("Gadget"));
    EXPECT_TRUE(unknownToCmObject(forThing)->isA("Thing"));
    EXPECT_EQ(registry.createForObject(thing, "Players"), nullptr);
}

TEST_F(CompiledInRegistry, ACompiledInObjectIsHandedOutWithOneReferenceWrappedOrNot)
{
    registry.registerCompiledIn(1, "Counted", "Things", &idOf(1), makeThingFromWord, 7);
    for (bool wrapped : {false, true})
    {
        // Unwrapped, the object's FUnknown is the very pointer returned; wrapped, the query
        // reaches the inner Thing and yields a different pointer.
        FUnknown* object = registry.createObjectByClassID(idOf(1), wrapped);
        ASSERT_NE(object, nullptr);
        // A wrapper hands every query, the framework's own included, to its object.
        EXPECT_EQ(static_cast<FUnknown*>(unknownToCmObject(object)) != object, wrapped);
        EXPECT_EQ(Thing::alive, 1);
        // One release must end everything: if the wrapper kept an extra reference to its object,
        // the count would stay at 1.
        object->release();
        EXPECT_EQ(Thing::alive, 0) << "wrapped " << wrapped;
    }
    // Creation through the ordinary route hands out the wrapped form for a component registered
    // this way.
    SharedRef<FUnknown> instance(registry.createByIndex(nullptr, "Things", 0));
    EXPECT_NE(static_cast<FUnknown*>(unknownToCmObject(instance)), instance.get());
}

TEST_F(CompiledInRegistry, NumbersAreGivenInTheOrderTheyAreAskedFor)
{
    registry.registerCompiledIn("Things", "One", 1, makeThing, &idOf(1));
    registry.registerCompiledIn("Things", "Two", 1, makeThing, &idOf(2));
    // A number is assigned on first request, so ID 2 must be asked before ID 1 here. If it gets n,
    // ID 1 gets n + 1, and asking again returns the same n.
    const std::int32_t second = registry.findByClassID(idOf(2))->getNumber();
    const std::int32_t first = registry.findByClassID(idOf(1))->getNumber();
    EXPECT_EQ(first, second + 1);
    EXPECT_EQ(registry.findByClassID(idOf(2))->getNumber(), second);
    EXPECT_EQ(registry.findByNumber("Things", first)->getClassID(), idOf(1));
    // A number is looked up within a category, so a valid one finds nothing under another
    // category.
    EXPECT_EQ(registry.findByNumber("Other", first), nullptr);
}

TEST_F(CompiledInRegistry, TheNameListHoldsTheCategorysNamesInOrder)
{
    registry.registerCompiledIn("Things", "b", 1, makeThing, &idOf(1));
    registry.registerCompiledIn("Things", "a", 1, makeThing, &idOf(2));
    // The list comes with a reference that SharedRef gives back. For a category without components
    // there is no list but null.
    SharedRef<UStringListValue> list(registry.makeNameList("Things"));
    ASSERT_NE(list.get(), nullptr);
    ASSERT_EQ(list->countStrings(), 2);
    EXPECT_EQ(std::u16string(list->getStringAt(0)), u"a");
    EXPECT_EQ(std::u16string(list->getStringAt(1)), u"b");
}

namespace
{
// Shared by the view tests, so each clears it before the calls it wants to observe.
std::vector<std::string> madeViews;

// Each N yields a separate function, so the logged number tells which registration was used.
template <int N> FUnknown* viewMaker(CmObject*, FUnknown*)
{
    madeViews.push_back("view " + std::to_string(N));
    return static_cast<FObject*>(new Thing);
}

FUnknown* refusingView(CmObject*, FUnknown*)
{
    // Logged before refusing, so that an attempt which yields no view can still be seen.
    madeViews.push_back("refused");
    return nullptr;
}
} // namespace

TEST_F(CompiledInRegistry, ViewsForTheExactClassComeBeforeViewsForItsBases)
{
    registry.addViewComponent("Thing", "Setup", viewMaker<1>);
    registry.addViewComponent("Gadget", "Setup", viewMaker<2>);
    registry.addViewComponent("Thing", "Setup", viewMaker<3>);
    registry.addViewComponent("Gadget", "Other", viewMaker<4>);
    SharedRef<Gadget> gadget(new Gadget);
    SharedRef<Thing> thing(new Thing);

    struct Case
    {
        CmObject* object;
        std::int32_t index;
        const char* made;
    };
    // Indices run first through the exact-class views, then through all matching views from the
    // start. A Gadget has one exact view, so index 3 becomes 3 - 1 = 2 in the full list of views
    // 1, 2, 3 and gives view 3; index 4 becomes 3 and finds none. A Thing has two exact views, so
    // its index 2 becomes 0 and gives view 1 again.
    const Case cases[] = {
        {gadget, 0, "view 2"}, // the exact class first
        {gadget, 1, "view 1"}, // then every match in list order, counting on
        {gadget, 2, "view 2"}, {gadget, 3, "view 3"}, {gadget, 4, nullptr},
        {thing, 0, "view 1"},  {thing, 1, "view 3"},  {thing, 2, "view 1"},
    };
    for (const Case& c : cases)
    {
        madeViews.clear();
        SharedRef<FUnknown> view(registry.createView(c.object, nullptr, "Setup", c.index));
        EXPECT_EQ(view.get() != nullptr, c.made != nullptr) << c.object->className() << " " << c.index;
        if (c.made)
        {
            EXPECT_EQ(madeViews.back(), c.made) << c.object->className() << " " << c.index;
        }
    }
    // Counts each matching view once, so it is smaller than the number of indices createView()
    // serves: 3 here, although indices 0 to 3 all gave a view.
    EXPECT_EQ(registry.countViews(gadget, "Setup"), 3);
    EXPECT_EQ(registry.countViews(thing, "Setup"), 2);
    EXPECT_EQ(registry.countViews(thing, "Other"), 0);
}

TEST_F(CompiledInRegistry, AnExactViewThatMakesNothingLeavesTheFirstViewOfAnyClass)
{
    registry.addViewComponent("Thing", "Setup", viewMaker<1>);
    registry.addViewComponent("Gadget", "Setup", refusingView);
    SharedRef<Gadget> gadget(new Gadget);
    madeViews.clear();
    // Index 0 picks the exact Gadget view, which refuses; creation then goes on to the first match
    // in the full list, the view for Thing.
    SharedRef<FUnknown> view(registry.createView(gadget, nullptr, "Setup", 0));
    EXPECT_NE(view.get(), nullptr);
    EXPECT_EQ(madeViews, (std::vector<std::string>{"refused", "view 1"}));
}

TEST_F(CompiledInRegistry, TheInterfaceFindsComponentsByNameOrClassIDText)
{
    registry.registerCompiledIn("Things", "Plain", 1, makeThing, &idOf(0xAB));
    IComponentRegistry* face = registry.asInterface();
    EXPECT_EQ(face->addRef(), 1u);
    EXPECT_EQ(face->countCategory("Things"), 1);
    EXPECT_STREQ(face->getName("Things", 0), "Plain");
    EXPECT_EQ(face->getName("Things", 1), nullptr);

    char idText[FUID::kStringSize];
    idOf(0xAB).toString(idText);
    const std::string valid = idText;
    // Under "UID" the name is read as class ID text. The cases are empty text, a component name,
    // one character too few, one too many, a first character that is no hex digit, and the valid
    // text, which alone may succeed.
    for (const std::string& name :
         {std::string(), std::string("Plain"), valid.substr(1), valid + "0", std::string("Z").append(valid, 1), valid})
    {
        FUnknown* object = face->getObject("UID", name.c_str());
        EXPECT_EQ(object != nullptr, name == valid) << name;
        // Also called with the null of the failed cases, so releaseObject() has to accept it.
        face->releaseObject(object);
    }
    FUnknown* byName = face->getObject("Things", "plain");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(Thing::alive, 1);
    face->releaseObject(byName);
    EXPECT_EQ(Thing::alive, 0) << "an object no plug-in handed out is simply released";
}

TEST(ComponentRegistry, TheProgramsRegistryIsMadeByItsClassIDAndServesTheFrameworksHooks)
{
    FComponentRegistry* registry = FComponentRegistry::instance();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(ComponentLookup::getRegistry(), registry);
    EXPECT_EQ(ComponentCategories::get(), registry);

    // The factory must hand out the existing program registry, not build a second one, hence the
    // comparison of pointers.
    FUnknown* made = ClassFactory::instance()->createByClassID(IComponentRegistry::iid);
    EXPECT_EQ(made, registry->asInterface());
    QueryPtr<IComponentRegistry> face(made);
    EXPECT_EQ(face.get(), registry->asInterface());
    EXPECT_NE(registry->getHostContext(), nullptr);
}
