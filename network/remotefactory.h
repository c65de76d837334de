#pragma once

// RemoteFactory: the object every node publishes under one well-known object
// ID, through which peers learn which classes the node can create, create
// them and release them again. An object made on a peer's request belongs to
// that peer (its owner) and goes when the peer's node goes; only its owner
// may release it.
//
// RemoteSystemInfo, the one class built in, reports the node's platform,
// system, computer and user name and processor count.
//
// Threads: calls come on transport threads; the class list is filled before
// peers call.

#include "base/flock.h"
#include "network/remoteinterfaces.h"
#include "network/remoteobject.h"

#include <vector>

class RemoteFactory : public Object, public IRemoteFactory
{
public:
    DECLARE_CMOBJECT_CLASS(RemoteFactory, Object)

    static constexpr FUID kObjectID{0x6CAC338F, 0x10CE4B7B, 0xA2782F2B, 0xFA803E56};

    using CreateFunction = Object* (*)();

    // The node's factory: made on first use and registered (the registry
    // keeps it). Borrowed.
    static RemoteFactory* instance();

    RemoteFactory();
    RemoteFactory(const RemoteFactory&) = delete;
    RemoteFactory& operator=(const RemoteFactory&) = delete;
    CmObject* clone() const override { return nullptr; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return Object::addRef(); }
    std::uint32_t release() override { return Object::release(); }

    // IRemoteFactory calls only; an object made for a peer gets the peer as
    // owner, and releaseObject refuses objects of other owners.
    std::int32_t invoke(DispatchMessage* message) override;

    // Appends a class; the create function answers a new Object (count 1).
    void addClass(CreateFunction create, const FUID& classID);

    CmContainer* getClassIDs() override;
    FUnknown* createObject(const CmUID& classID) override;
    void releaseObject(FUnknown* object) override;

private:
    struct ClassEntry
    {
        CreateFunction create;
        FUID classID;
    };
    FLock classesLock{"FLock"};
    std::vector<ClassEntry> classes;
};

class RemoteSystemInfo : public Object, public IRemoteSystemInfo
{
public:
    DECLARE_CMOBJECT_CLASS(RemoteSystemInfo, Object)

    RemoteSystemInfo() : Object("RemoteSystemInfo") {}
    CmObject* clone() const override { return new RemoteSystemInfo; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return Object::addRef(); }
    std::uint32_t release() override { return Object::release(); }
    std::int32_t invoke(DispatchMessage* message) override;

    SystemInfo* getSystemInfo() override;
};
