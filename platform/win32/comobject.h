#pragma once

// The reference count and interface lookup that the platform's own COM
// objects share. An object derives from ComObject with the interfaces it
// offers, each named with its ID:
//
//   class ShellLink final : public ComObject<ComFace<IShellLinkW, IID_IShellLinkW>,
//                                            ComFace<IPersistFile, IID_IPersistFile>>
//
// It is made with new and starts with one reference, which the maker hands to
// its caller; the last Release deletes it. QueryInterface answers IUnknown
// with the first interface, as every interface's IUnknown part must be the
// same object for a caller that compares them. Count changes are atomic:
// objects are handed between threads.

#include "platform/win32/com.h"

#include <atomic>

// An interface and the ID QueryInterface knows it by.
template <class InterfaceType, const IID& id> struct ComFace
{
    using Interface = InterfaceType;
    static constexpr const IID& iid = id;
};

template <class First, class... Rest> class ComObject : public First::Interface, public Rest::Interface...
{
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown)
            *object = static_cast<typename First::Interface*>(this);
        else
            static_cast<void>((answer<First>(iid, object) || ... || answer<Rest>(iid, object)));
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return ++references; }

    ULONG Release() override
    {
        const ULONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

private:
    template <class Face> bool answer(REFIID iid, void** object)
    {
        if (iid != Face::iid)
            return false;
        *object = static_cast<typename Face::Interface*>(this);
        return true;
    }

    std::atomic<ULONG> references{1};
};
