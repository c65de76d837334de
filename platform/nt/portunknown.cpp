/*
 * Keeps an object's reference count and routes the calls of its own IUnknown to the non-delegating
 * methods, which do the real work. The operators at the end supply zeroed pool memory and take it
 * back.
 */
#include "platform/nt/portunknown.h"

CUnknown::CUnknown(PUNKNOWN outer) : ownUnknown(*this), outerUnknown(outer ? outer : &ownUnknown) {}

NTSTATUS CUnknown::NonDelegatingQueryInterface(REFIID iid, PVOID* object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown)
    {
        *object = &ownUnknown;
        // Counts on this object, not the outer one, because the pointer handed out releases
        // through the same non-delegating path.
        NonDelegatingAddRef();
        return STATUS_SUCCESS;
    }
    *object = nullptr;
    return STATUS_INVALID_PARAMETER;
}

ULONG CUnknown::NonDelegatingAddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&referenceCount));
}

ULONG CUnknown::NonDelegatingRelease()
{
    // The result is kept in a local because the member is gone after the delete.
    const LONG count = InterlockedDecrement(&referenceCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT CUnknown::OwnUnknown::QueryInterface(REFIID iid, void** object)
{
    return owner.NonDelegatingQueryInterface(iid, object);
}

ULONG CUnknown::OwnUnknown::AddRef()
{
    return owner.NonDelegatingAddRef();
}

ULONG CUnknown::OwnUnknown::Release()
{
    return owner.NonDelegatingRelease();
}

void* CUnknown::operator new(size_t size, POOL_TYPE poolType, ULONG tag) noexcept
{
    return ::operator new(size, poolType, tag);
}

void CUnknown::operator delete(void* block)
{
    if (block)
        ExFreePool(block);
}

void CUnknown::operator delete(void* block, POOL_TYPE, ULONG)
{
    if (block)
        ExFreePool(block);
}

// Being noexcept, a null result makes the new expression skip the constructor and yield null,
// which callers test for.
void* operator new(size_t size, POOL_TYPE poolType, ULONG tag) noexcept
{
    void* block = ExAllocatePoolWithTag(poolType, size, tag);
    if (block)
        RtlZeroMemory(block, size);
    return block;
}

void operator delete(void* block, POOL_TYPE, ULONG)
{
    if (block)
        ExFreePool(block);
}
