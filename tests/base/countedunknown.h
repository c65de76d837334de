#pragma once

// A foreign (non-framework) interface object for tests: it counts its
// references and deletes itself at zero, as a component written elsewhere
// would. By default it answers only FUnknown's ID; test doubles that offer
// further interfaces override queryInterface and end by calling the one here.

#include "base/funknown.h"

#include <cstdint>

template <class Interface = FUnknown> class CountedUnknown : public Interface
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == FUnknown::iid)
        {
            addRef();
            *obj = static_cast<Interface*>(this);
            return S_OK;
        }
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return ++references; }
    std::uint32_t release() override
    {
        if (--references > 0)
            return references;
        delete this;
        return 0;
    }

    virtual ~CountedUnknown() = default;

    std::uint32_t references = 1;
};
