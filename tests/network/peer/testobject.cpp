/*
 * Implements the test object that remote calls reach through invoke, which accepts only messages
 * for ITestMe. Objects handed to testObject are kept with a reference each, under a mutex, until
 * takeReceived or the destructor disposes of them.
 */
#include "testobject.h"

#include "network/remotefactory.h"

MetaClass TestObject::metaClassRecord("TestObject", nullptr, nullptr, nullptr);

namespace
{
Object* makeTestObject()
{
    return new TestObject;
}
} // namespace

void TestObject::offerInFactory()
{
    RemoteFactory::instance()->addClass(makeTestObject, classID());
}

TestObject::~TestObject()
{
    // Whatever takeReceived did not collect still holds the reference testObject added.
    for (Object* object : received)
        object->release();
}

std::int32_t TestObject::queryInterface(const FUID& iid, void** obj)
{
    if (iid == ITestMe::iid)
    {
        // The caller receives a reference of its own and must release it.
        addRef();
        *obj = static_cast<ITestMe*>(this);
        return 0;
    }
    return Object::queryInterface(iid, obj);
}

std::int32_t TestObject::invoke(DispatchMessage* message)
{
    if (!message || !(message->getInterfaceID() == ITestMe::iid))
        return E_NOTIMPL;
    return dispatchTestMe(*this, *message);
}

void TestObject::testObject(FUnknown* object)
{
    Object* remote = asRemoteObject(object);
    if (!remote)
        return;
    // The list outlives the call, so it needs its own reference; anything that is not a remote
    // object was dropped above.
    remote->addRef();
    std::lock_guard<std::mutex> guard(mutex);
    received.push_back(remote);
}

Collection* TestObject::testCollection(Collection* collection)
{
    auto* answer = new Collection;
    answer->setOwnership(CmContainer::kOwning);
    for (std::int32_t i = 0; collection && i < collection->count(); ++i)
    {
        CmObject* element = collection->at(i);
        if (!element)
            continue;
        // The answer owns its elements and releases them when it goes, so each needs a reference,
        // as does this object below.
        element->addRef();
        answer->add(element);
        // A test object of the caller hears of this one while the caller
        // still waits for the answer.
        if (element->isTypeOf("ObjectStub", false))
        {
            void* found = nullptr;
            if (static_cast<ObjectStub*>(element)->queryInterface(ITestMe::iid, &found) == 0)
            {
                auto* other = static_cast<ITestMe*>(found);
                other->testObject(static_cast<IRemoteDispatch*>(this));
                other->release();
            }
        }
    }
    addRef();
    answer->add(this);
    return answer;
}

std::vector<Object*> TestObject::takeReceived()
{
    std::lock_guard<std::mutex> guard(mutex);
    std::vector<Object*> taken;
    // The swap hands the references over too: the caller must release each object.
    taken.swap(received);
    return taken;
}
