#pragma once

// CUnknown: the reference-counted base of port-class objects and of the
// objects of a port-class driver. An object answers queries through its
// non-delegating IUnknown and forwards its interfaces' IUnknown calls to an
// outer object, which is the object itself unless it was made as a part of
// another. The count starts at 0: the creator takes the first reference. At 0
// the object deletes itself, giving its memory back to the pool.

#include "platform/nt/iodevice.h"
#include "platform/nt/pool.h"
#include "platform/win32/com.h"

struct INonDelegatingUnknown
{
    virtual NTSTATUS NonDelegatingQueryInterface(REFIID iid, PVOID* object) = 0;
    virtual ULONG NonDelegatingAddRef() = 0;
    virtual ULONG NonDelegatingRelease() = 0;

protected:
    ~INonDelegatingUnknown() = default;
};
using PNONDELEGATINGUNKNOWN = INonDelegatingUnknown*;

class CUnknown : public INonDelegatingUnknown
{
public:
    explicit CUnknown(PUNKNOWN outer);
    virtual ~CUnknown() = default;

    CUnknown(const CUnknown&) = delete;
    CUnknown& operator=(const CUnknown&) = delete;

    // Answers IID_IUnknown with the non-delegating IUnknown; derived classes
    // answer their own interfaces and pass the rest here.
    NTSTATUS NonDelegatingQueryInterface(REFIID iid, PVOID* object) override;
    ULONG NonDelegatingAddRef() override;
    ULONG NonDelegatingRelease() override;

    PUNKNOWN GetOuterUnknown() const { return outerUnknown; }

    // Objects come from the pool, zeroed, and go back to it.
    static void* operator new(size_t size, POOL_TYPE poolType, ULONG tag) noexcept;
    static void operator delete(void* block);
    static void operator delete(void* block, POOL_TYPE poolType, ULONG tag);

private:
    // The object's own IUnknown over its non-delegating one, used as outer
    // IUnknown when no other object aggregates this one.
    class OwnUnknown : public IUnknown
    {
    public:
        explicit OwnUnknown(CUnknown& owner) : owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override;
        ULONG AddRef() override;
        ULONG Release() override;

    private:
        CUnknown& owner;
    };

    OwnUnknown ownUnknown;
    PUNKNOWN outerUnknown;
    volatile LONG referenceCount = 0;
};

// Declares the IUnknown of an interface implemented by a CUnknown: it
// forwards to the outer IUnknown; the non-delegating query is the class's own.
#define DECLARE_STD_UNKNOWN()                                                                                \
    NTSTATUS NonDelegatingQueryInterface(REFIID iid, PVOID* object) override;                                \
    HRESULT QueryInterface(REFIID iid, void** object) override                                               \
    {                                                                                                        \
        return GetOuterUnknown()->QueryInterface(iid, object);                                               \
    }                                                                                                        \
    ULONG AddRef() override                                                                                  \
    {                                                                                                        \
        return GetOuterUnknown()->AddRef();                                                                  \
    }                                                                                                        \
    ULONG Release() override                                                                                 \
    {                                                                                                        \
        return GetOuterUnknown()->Release();                                                                 \
    }

#define DEFINE_STD_CONSTRUCTOR(Class)                                                                        \
    explicit Class(PUNKNOWN outer) : CUnknown(outer) {}

// Memory for objects that are not CUnknowns: zeroed pool memory with a tag,
// given back with ExFreePool after the object was destroyed explicitly.
void* operator new(size_t size, POOL_TYPE poolType, ULONG tag) noexcept;
void operator delete(void* block, POOL_TYPE poolType, ULONG tag);
