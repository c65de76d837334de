/*
 * Exercises the host's service objects through their interfaces: the context that answers queries
 * from its services, object identity, memory allocation, host lists, library loading and the
 * update handler. Apart from the context, which is built directly, the tests get a service from
 * the class factory by using its interface ID as the class ID, which is what made() is for. Two
 * helper classes supply the objects: TwoFaced has two interface pointers and no framework base,
 * and Counted is a framework object whose reference count can be read.
 */
#include "components/dynamiclibraryobject.h"
#include "components/hostcontext.h"
#include "components/memoryallocator.h"
#include "components/objectidentity.h"
#include "components/uhostlist.h"

#include "base/classfactory.h"
#include "base/iupdatehandler.h"
#include "base/sharedref.h"
#include "files/fnpath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
template <class T> T* made(const FUID& classID)
{
    // The cast checks nothing at run time, so T must be the interface that the class ID stands
    // for.
    return static_cast<T*>(ClassFactory::instance()->createByClassID(classID));
}

// An object with two interfaces that is no framework object.
class TwoFaced : public IHostList
{
public:
    // A second FUnknown at an address of its own that passes its calls on to the owner. Comparing
    // the raw pointers would take the two faces for two objects; asking both for FUnknown gives
    // the owner's pointer each time.
    class Second : public FUnknown
    {
    public:
        explicit Second(TwoFaced& owner) : owner(owner) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            return owner.queryInterface(iid, obj);
        }
        std::uint32_t addRef() override { return owner.addRef(); }
        std::uint32_t release() override { return owner.release(); }
        TwoFaced& owner;
    };

    // Both IDs yield the same pointer, which makes it the object's identity. No reference is added
    // because the count is a fixed 1 and release() never deletes; the tests keep these objects on
    // the stack.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == FUnknown::iid || iid == IHostList::iid)
        {
            *obj = static_cast<IHostList*>(this);
            return S_OK;
        }
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    std::int32_t getCount() override { return 0; }
    FUnknown* getAt(std::int32_t) override { return nullptr; }
    void add(FUnknown*) override {}
    void remove(FUnknown*) override {}

    // Second merely stores the reference while the owner is still being built. A copied TwoFaced
    // would have its second face bound to the source object, so these are not to be copied.
    Second second{*this};
};

class Counted : public CmObject
{
public:
    DECLARE_CLASS_NAMES(Counted, CmObject)
    std::uint32_t references()
    {
        // release() returns what is left after undoing the addRef(), which is the count before the
        // call: with one holder it goes from 1 to 2 and back to 1.
        addRef();
        return release();
    }
};
} // namespace

TEST(HostContext, AnswersWhatItsServicesOfferAndNothingElse)
{
    HostContext context;
    // Starts out non-null, so that the check below shows a refused query clearing the pointer.
    void* answer = &context;
    EXPECT_EQ(context.queryInterface(FUnknown::iid, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);

    context.addService(&MemoryAllocator::instance());
    // The order of the two calls matters: both services can answer for FUnknown, and the one added
    // first does.
    context.addService(&ObjectIdentity::instance());
    EXPECT_EQ(context.queryInterface(IObjectIdentity::iid, &answer), S_OK);
    EXPECT_EQ(answer, static_cast<IObjectIdentity*>(&ObjectIdentity::instance()));
    EXPECT_EQ(context.queryInterface(FUnknown::iid, &answer), S_OK);
    EXPECT_EQ(answer, static_cast<IMemoryAllocator*>(&MemoryAllocator::instance()))
        << "the first service answers";
    EXPECT_EQ(context.queryInterface(IHostList::iid, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
}

TEST(HostServices, ObjectIdentityTellsOneObjectFromTwo)
{
    IObjectIdentity* identity = made<IObjectIdentity>(IObjectIdentity::iid);
    ASSERT_NE(identity, nullptr);
    TwoFaced foreign;
    TwoFaced other;
    SharedRef<Counted> a(new Counted);
    SharedRef<Counted> b(new Counted);

    // The result reads like a comparison, not like a yes or no: 0 means the same object and 1
    // means different ones.
    EXPECT_EQ(identity->isSameObject(&foreign, &foreign.second), 0) << "two faces of one object";
    EXPECT_EQ(identity->isSameObject(&foreign, &other), 1);
    EXPECT_EQ(identity->isSameObject(a, a), 0);
    EXPECT_EQ(identity->isSameObject(a, b), 1);
    EXPECT_EQ(identity->isSameObject(a, &foreign), 1);
    EXPECT_EQ(a->references(), 1u) << "no reference is kept";

    // A value the comparison has to overwrite; left at 5 it would show that nothing was written.
    std::int32_t order = 5;
    EXPECT_EQ(identity->compareObjects(a, a, &order), S_OK);
    EXPECT_EQ(order, 0);
    EXPECT_EQ(identity->compareObjects(a, b, &order), S_OK);
    // Which of the two sorts first is not fixed, so the expected order is taken from the object's
    // own compare().
    EXPECT_EQ(order, a->compare(b));
    EXPECT_EQ(identity->compareObjects(a, b, nullptr), E_INVALIDARG);
    // The foreign object has identity but no framework base, so it can be told apart but not
    // ordered.
    EXPECT_EQ(identity->compareObjects(a, &foreign, &order), E_INVALIDARG);
}

TEST(HostServices, TheAllocatorSharesTheProgramsHeap)
{
    IMemoryAllocator* allocator = made<IMemoryAllocator>(IMemoryAllocator::iid);
    ASSERT_NE(allocator, nullptr);
    auto* block = static_cast<char*>(allocator->allocate(4));
    ASSERT_NE(block, nullptr);
    // Four bytes are the three letters and the terminator, which fills the block exactly.
    std::memcpy(block, "abc", 4);
    // Growing from 4 to 4096 bytes may move the block, so the old pointer is replaced and the text
    // is checked afterwards.
    block = static_cast<char*>(allocator->reallocate(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    std::free(block); // the program's own free takes it
    EXPECT_EQ(allocator->allocate(-1), nullptr);
    allocator->freeMemory(nullptr);
}

TEST(HostServices, EachHostListMadeByClassIDIsANewListThatHoldsItsElements)
{
    SharedRef<IHostList> first(made<IHostList>(IHostList::iid));
    SharedRef<IHostList> second(made<IHostList>(IHostList::iid));
    ASSERT_NE(first.get(), nullptr);
    ASSERT_NE(first.get(), second.get());
    SharedRef<Counted> element(new Counted);

    first->add(element);
    // A null element is ignored, which is why the count below is 1.
    first->add(nullptr);
    EXPECT_EQ(first->getCount(), 1);
    EXPECT_EQ(second->getCount(), 0);
    EXPECT_EQ(first->getAt(0), static_cast<FUnknown*>(element.get()));
    EXPECT_EQ(first->getAt(1), nullptr);
    EXPECT_EQ(first->getAt(-1), nullptr);
    // One reference is the test's own and one is the list's.
    EXPECT_EQ(element->references(), 2u);

    // The clone takes its own reference to the element, raising the count from 2 to 3. The cast to
    // UHostList relies on the class that the factory makes for this interface ID.
    SharedRef<UHostList> copy(static_cast<UHostList*>(unknownToCmObject(first)->clone()));
    EXPECT_EQ(element->references(), 3u);
    // Removing an element that a list does not hold must not release it, or the count would drop
    // below its real holders.
    second->remove(element);
    EXPECT_EQ(element->references(), 3u) << "not in that list";
    first->remove(element);
    EXPECT_EQ(first->getCount(), 0);
    // The two left are the test's reference and the one held by the clone, which removal from the
    // first list does not touch.
    EXPECT_EQ(element->references(), 2u);

    SharedRef<FUnknown> byName(ClassFactory::instance()->createByName("UHostList"));
    EXPECT_TRUE(unknownToCmObject(byName)->isA("UHostList"));
}

TEST(HostServices, ALibraryObjectLoadsOneLibraryAndRetriesAfterAFailure)
{
    SharedRef<IDynamicLibrary> library(made<IDynamicLibrary>(IDynamicLibrary::iid));
    ASSERT_NE(library.get(), nullptr);
    EXPECT_EQ(library->getHandle(), nullptr);
    EXPECT_EQ(library->getProcAddress("TestLiveObjects"), nullptr);

    // Builds a Windows-style path from the host's: "/a/b" becomes "C:\a\b". Each char is widened
    // by itself, so the folder's path has to be plain ASCII.
    std::u16string missing = u"C:";
    for (char c : std::string(QF_TEST_PLUGIN_DIR) + "/no such module.dll")
        missing += c == '/' ? u'\\' : static_cast<char16_t>(c);
    SharedRef<FNPath> nowhere(new FNPath(ConstString(missing.c_str()), FPath::kFile));
    // A library that cannot be loaded gives 1, while an argument that is no path gives
    // E_INVALIDARG below. Neither leaves a handle behind.
    EXPECT_EQ(library->loadLibrary(nowhere->asInterface()), 1);
    EXPECT_EQ(library->getHandle(), nullptr);

    SharedRef<Counted> notAPath(new Counted);
    EXPECT_EQ(library->loadLibrary(notAPath), E_INVALIDARG);

    // Cuts the 18 characters of the missing file's name off the end and puts the real module's
    // name in the same folder.
    std::u16string full =
        missing.substr(0, missing.size() - std::u16string(u"no such module.dll").size()) + u"full.dll";
    SharedRef<FNPath> path(new FNPath(ConstString(full.c_str()), FPath::kFile));
    // The same object that failed before is used again on purpose.
    EXPECT_EQ(library->loadLibrary(path->asInterface()), S_OK);
    EXPECT_NE(library->getHandle(), nullptr);
    EXPECT_NE(library->getProcAddress("TestLiveObjects"), nullptr);
    // One object holds one library, so a second load is refused even for the same path.
    EXPECT_EQ(library->loadLibrary(path->asInterface()), E_FAIL);
}

TEST(HostServices, TheUpdateHandlerIsOfferedByItsInterfaceID)
{
    SharedRef<IUpdateHandler> handler(made<IUpdateHandler>(IUpdateHandler::iid));
    EXPECT_NE(handler.get(), nullptr);
}
