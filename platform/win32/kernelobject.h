#pragma once

// The objects behind handles. Every kernel object of the layer (threads,
// events, semaphores, snapshots, ...) derives from KernelObject and is
// reference counted: each open handle holds one reference, and so does any
// code that is using the object at the moment (a wait, a running thread).
// Closing a handle while another thread still uses the object is therefore
// safe; the object goes when the last user lets go.
//
// Handles are opaque pointer-sized values taken from a process-wide table.
// They are never reused, so a stale handle is reported as invalid instead of
// reaching whatever object happens to live at its old place.

#include "platform/win32/wintypes.h"

#include <atomic>
#include <utility>

namespace win32
{

class KernelObject
{
public:
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    void addRef() { references.fetch_add(1, std::memory_order_relaxed); }
    void release()
    {
        if (references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

protected:
    virtual ~KernelObject() = default;

private:
    std::atomic<int> references{1};
};

// Holds one reference to a kernel object.
template <class T> class KernelRef
{
public:
    KernelRef() = default;
    // Adopts a reference the caller already owns (a new object, or one added by addRef).
    static KernelRef adopt(T* object)
    {
        KernelRef ref;
        ref.object = object;
        return ref;
    }
    KernelRef(const KernelRef& other) : object(other.object)
    {
        if (object)
            object->addRef();
    }
    KernelRef(KernelRef&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    KernelRef& operator=(KernelRef other) noexcept
    {
        std::swap(object, other.object);
        return *this;
    }
    ~KernelRef()
    {
        if (object)
            object->release();
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }
    // Gives the reference up to the caller.
    T* detach() { return std::exchange(object, nullptr); }

private:
    T* object = nullptr;
};

template <class T, class... Args> KernelRef<T> makeKernelObject(Args&&... args)
{
    return KernelRef<T>::adopt(new T(std::forward<Args>(args)...));
}

// The value of GetCurrentThread: a handle that always means the calling thread.
inline const HANDLE currentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// Enters the object into the handle table; the handle holds its own reference.
HANDLE openHandle(KernelObject* object);

// The object behind a handle with a reference for the caller, or null (last
// error ERROR_INVALID_HANDLE) when the handle is not open. The pseudo-handle
// of the current thread resolves to the calling thread.
KernelRef<KernelObject> objectFromHandle(HANDLE handle);

// The same, but only for objects of kind T.
template <class T> KernelRef<T> objectFromHandleAs(HANDLE handle);

// Removes the handle from the table and drops its reference.
bool closeHandle(HANDLE handle);

void setInvalidHandleError();

template <class T> KernelRef<T> objectFromHandleAs(HANDLE handle)
{
    KernelRef<KernelObject> any = objectFromHandle(handle);
    if (!any)
        return {};
    if (auto* typed = dynamic_cast<T*>(any.get()))
    {
        any.detach();
        return KernelRef<T>::adopt(typed);
    }
    setInvalidHandleError();
    return {};
}

} // namespace win32
