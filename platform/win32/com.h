#pragma once

// COM: the object model through which the system offers DirectMusic. An object
// is reached through interfaces that all begin with IUnknown; CoCreateInstance
// makes the system's objects by class ID on a thread that called CoInitialize.
// The kernel-mode layer uses the same IUnknown (its QueryInterface returns an
// NTSTATUS, which is the same 32-bit type as HRESULT).

#include "platform/win32/wintypes.h"

#define STDMETHODIMP HRESULT
#define STDMETHODIMP_(type) type
#define STDMETHOD(method) virtual HRESULT method
#define STDMETHOD_(type, method) virtual type method

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IUnknown
{
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
using PUNKNOWN = IUnknown*;
using LPUNKNOWN = IUnknown*;

// Where an object may run; only in-process objects exist here.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);

// Enters COM on the calling thread. S_OK the first time, S_FALSE when the
// thread is already in; every successful call needs one CoUninitialize.
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();

// Makes an object of the given class and answers the asked interface of it.
// CO_E_NOTINITIALIZED when the thread did not call CoInitialize,
// REGDB_E_CLASSNOTREG for an unknown class or a context without in-process
// servers, CLASS_E_NOAGGREGATION with an outer object.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);

// The task allocator: memory that an interface hands to its caller (a
// known folder's path, say), which the caller gives back with
// CoTaskMemFree. Needs no CoInitialize; CoTaskMemFree takes null. Any
// thread.
LPVOID CoTaskMemAlloc(SIZE_T size);
void CoTaskMemFree(LPVOID block);
