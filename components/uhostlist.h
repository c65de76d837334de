#pragma once

// UHostList: the host service that keeps a list of interfaces for a
// component: each element holds one reference, given back when it leaves
// the list or the list goes. Made by its class ID (IHostList::iid, a new
// empty list each time) or by the class name "UHostList".
//
// Threads: one thread at a time.

#include "base/cmobject.h"

#include <cstdint>
#include <vector>

class IHostList : public FUnknown
{
public:
    virtual std::int32_t getCount() = 0;
    // Borrowed; null outside 0 .. count - 1.
    virtual FUnknown* getAt(std::int32_t index) = 0;
    // Null is ignored.
    virtual void add(FUnknown* object) = 0;
    // Nothing when the object is not in the list.
    virtual void remove(FUnknown* object) = 0;

    static constexpr FUID iid{0x8E8562D8, 0x67F54576, 0x817561CF, 0xC2B134E3};
};

class UHostList : public CmObject, public IHostList
{
public:
    DECLARE_CMOBJECT_CLASS(UHostList, CmObject)

    UHostList() = default;
    // The same elements, each with a reference of the copy's.
    UHostList(const UHostList& other);
    UHostList& operator=(const UHostList&) = delete;
    ~UHostList() override;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }
    CmObject* clone() const override { return new UHostList(*this); }

    std::int32_t getCount() override;
    FUnknown* getAt(std::int32_t index) override;
    void add(FUnknown* object) override;
    void remove(FUnknown* object) override;

private:
    std::vector<FUnknown*> elements;
};
