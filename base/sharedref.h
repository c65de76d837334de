#pragma once

// Holders of one reference for the length of a scope.
//
// SharedRef owns a reference it is given and releases it when it goes.
// QueryPtr asks an object for an interface on construction and releases the
// reference that the query added; it stays null when the object is null or
// does not offer the interface.

#include "base/funknown.h"
#include "platform/win32/wintypes.h"

template <class T> class SharedRef
{
public:
    explicit SharedRef(T* object = nullptr) : object(object) {}
    SharedRef(const SharedRef&) = delete;
    SharedRef& operator=(const SharedRef&) = delete;
    ~SharedRef()
    {
        if (object)
            object->release();
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    operator T*() const { return object; }

private:
    T* object;
};

template <class T> class QueryPtr
{
public:
    explicit QueryPtr(FUnknown* object, const FUID& iid = T::iid)
    {
        void* answer = nullptr;
        if (object && object->queryInterface(iid, &answer) == S_OK)
            interface = static_cast<T*>(answer);
    }
    QueryPtr(const QueryPtr&) = delete;
    QueryPtr& operator=(const QueryPtr&) = delete;
    ~QueryPtr()
    {
        if (interface)
            interface->release();
    }

    T* get() const { return interface; }
    T* operator->() const { return interface; }
    operator T*() const { return interface; }

private:
    T* interface = nullptr;
};
