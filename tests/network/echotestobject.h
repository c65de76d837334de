#pragma once

// EchoTestObject: a remote object that answers every call of ITestMe at
// once: testObject does nothing, testCollection hands the collection back.
// It carries no state, so the fuzz harness and the benchmark measure the
// call path alone.

#include "network/remoteinterfaces.h"
#include "network/remoteobject.h"

class EchoTestObject : public Object, public ITestMe
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == ITestMe::iid)
        {
            addRef();
            *obj = static_cast<ITestMe*>(this);
            return 0;
        }
        return Object::queryInterface(iid, obj);
    }
    std::uint32_t addRef() override { return Object::addRef(); }
    std::uint32_t release() override { return Object::release(); }
    std::int32_t invoke(DispatchMessage* message) override { return dispatchTestMe(*this, *message); }
    void testObject(FUnknown*) override {}
    Collection* testCollection(Collection* collection) override
    {
        collection->addRef();
        return collection;
    }
};
