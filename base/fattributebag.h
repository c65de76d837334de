#pragma once

// FAttributeBag: an attribute list of its own behind IAttributeBag, for
// components. It is known to the class registry only by the two IDs of the
// interface; creating it by either gives an empty bag, which frees its list
// (and every value) when its count falls to 0.

#include "base/cmobject.h"
#include "base/fattributelist.h"
#include "base/iattributebag.h"

class FAttributeBag : public CmObject, public IAttributeBag
{
public:
    FAttributeBag() = default;
    FAttributeBag(const FAttributeBag&) = delete;
    FAttributeBag& operator=(const FAttributeBag&) = delete;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    std::int32_t setInt(const char* name, std::int64_t value) override;
    bool getInt(const char* name, std::int64_t* value) override;
    std::int64_t getIntValue(const char* name) override;
    std::int32_t setFloat(const char* name, double value) override;
    bool getFloat(const char* name, double* value) override;
    double getFloatValue(const char* name) override;
    std::int32_t setString(const char* name, const char16_t* text) override;
    const char16_t* getString(const char* name) override;
    bool hasAttribute(const char* name) override { return list.indexOf(name) >= 0; }
    bool removeAttribute(const char* name) override { return list.remove(name); }
    bool isEmpty() override { return list.isEmpty(); }
    void copyTo(IAttributeBag* target) override;
    bool setBinary(const char* name, const void* data, std::int32_t size) override;
    const void* getBinaryData(const char* name, std::uint32_t minimumSize) override;
    bool getBinary(const char* name, const void** data, std::int32_t* size) override;
    bool setObject(const char* name, FUnknown* object) override;
    CmObject* getObject(const char* name) override { return list.getObject(name, "CmObject"); }

private:
    class CmBuffer* bufferOf(const char* name) const;

    FAttributeList list;
};
