#pragma once

// FObject: the reference-counted base of every framework object.
//
// An object starts with a count of 1, held by whoever created it; release
// deletes it when the count falls to 0. The object pointer is also its
// FUnknown and IDependent pointer. Objects keep no lists of dependents: the
// update handler (IUpdateHandler) records them and delivers changes.
//
// Every class repeats the naming operations with its own name
// (DECLARE_CLASS_NAMES below); the names are plain 8-bit texts compared byte
// for byte and double as the keys of the class registry.

#include "base/funknown.h"

#include <cstdint>

class IUpdateHandler;

class FObject : public IDependent
{
public:
    FObject() = default;
    // A copy is a new object: its count starts at 1.
    FObject(const FObject&) {}
    FObject& operator=(const FObject&) { return *this; }

    // Answers FUnknown's, IDependent's and FObject's own IDs with the object
    // itself. Subclasses that offer further interfaces test their own IDs
    // first and end by calling this.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override;
    std::uint32_t release() override;
    void notifyChanged(FUnknown* changed, std::int32_t message) override;

    virtual ~FObject() = default;

    virtual bool isA(const char* name) const { return isTypeOf(name, false); }
    virtual const char* className() const { return "FObject"; }
    // True when the name is the class's own; with askBase also when it is the
    // name of a base class. A null name is never a class name.
    virtual bool isTypeOf(const char* name, bool askBase) const;

    // Tell the dependents about a change, at once or at the next flush of
    // deferred changes. Without an update handler only afterUpdate runs.
    virtual void changed(std::int32_t message);
    virtual void deferChanged(std::int32_t message);
    // Called after the dependents were notified of a change.
    virtual void afterUpdate() {}

    void addDependent(IDependent* dependent);
    void removeDependent(IDependent* dependent);

    // FObject's own interface ID. It is made fresh in every run, before any
    // other static initialiser runs, and only tells, within the running
    // program, that an FUnknown is an FObject. It is never stored.
    static const FUID& iid;

    // The update handler that changed, deferChanged and the dependency calls
    // use; null while there is none.
    static void setUpdateHandler(IUpdateHandler* handler);
    static IUpdateHandler* getUpdateHandler();

    // Singletons: the addresses of their instance pointers are registered so
    // that deleteSingletons can release them at exit, after every global of
    // the program was destroyed. Once that ran no accessor creates an
    // instance again and registrations are ignored.
    //
    // Threads: any thread may call these and the accessor below. One lock
    // guards the registry and every instance pointer, so threads that ask
    // for a singleton at the same time get the one instance; an instance
    // pointer is read and written only through these functions.
    static void addSingleton(FObject** instancePointer);
    static bool singletonsDestroyed();
    static void deleteSingletons();

    // The accessor of a singleton: answers the instance, creating and
    // registering it first when asked to and allowed. The constructor runs
    // under the registry's lock, which the same thread may take again: it
    // may ask for other singletons, but must not wait for another thread
    // that does.
    template <class T> static T* singletonInstance(FObject*& instance, bool create)
    {
        return static_cast<T*>(lockedSingletonInstance(instance, create ? &makeSingleton<T> : nullptr));
    }

    // Byte-for-byte comparison of class names; a null name never matches.
    static bool isSameName(const char* name, const char* className);

protected:
    // Ends the object once release dropped its last reference: deletes it.
    // An object made in a heap block it shares with another object
    // (sharedblock.h) runs its destructor and leaves the block instead.
    virtual void deleteAtLastRelease() { delete this; }

private:
    // Answers the instance, made by make (when not null) if there is none yet.
    static FObject* lockedSingletonInstance(FObject*& instance, FObject* (*make)());
    template <class T> static FObject* makeSingleton() { return new T; }

    volatile std::int32_t refCount = 1;
};

// The naming operations of a class derived from FObject, for its public part.
#define DECLARE_CLASS_NAMES(ClassName, ParentName)                                                           \
    const char* className() const override                                                                   \
    {                                                                                                        \
        return #ClassName;                                                                                   \
    }                                                                                                        \
    bool isTypeOf(const char* name, bool askBase) const override                                             \
    {                                                                                                        \
        return FObject::isSameName(name, #ClassName) || (askBase && ParentName::isTypeOf(name, true));       \
    }
