#pragma once

// TestObject: a remote object for the tests of the remote calls, made by the
// test program and by its partner process (network_test_peer). It keeps what
// it was given, and when it is handed a collection it calls every remote
// test object in it back (testObject with itself), so calls cross in both
// directions while one is under way.

#include "network/remoteinterfaces.h"
#include "network/remoteobject.h"

#include <mutex>
#include <vector>

class TestObject : public Object, public ITestMe
{
public:
    DECLARE_CMOBJECT_CLASS(TestObject, Object)

    // The class ID under which the factories make test objects.
    static const FUID& classID() { return ITestMe::iid; }
    // Enters the class in this node's RemoteFactory.
    static void offerInFactory();

    TestObject() : Object("TestObject") {}
    ~TestObject() override;
    CmObject* clone() const override { return nullptr; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return Object::addRef(); }
    std::uint32_t release() override { return Object::release(); }
    std::int32_t invoke(DispatchMessage* message) override;

    void testObject(FUnknown* object) override;
    // A new collection: the elements given, then this object.
    Collection* testCollection(Collection* collection) override;

    // The objects testObject received (references held).
    std::vector<Object*> takeReceived();

private:
    std::mutex mutex;
    std::vector<Object*> received;
};
