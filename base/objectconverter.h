#pragma once

// ObjectConverter: the framework object base of converters. It answers
// IConverter for that interface's ID; derived classes implement the two
// operations.

#include "base/cmobject.h"
#include "base/iconverter.h"

class ObjectConverter : public CmObject, public IConverter
{
public:
    DECLARE_CLASS_NAMES(ObjectConverter, CmObject)

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }
};
