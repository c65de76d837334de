#include "base/cmstring.h"

MetaClass CmString::metaClassRecord("CmString", createObject<CmString>, nullptr, &CmObject::metaClassRecord);

CmString::CmString(const char* text, std::int32_t count, bool isTerminated)
    : FString(text, count, isTerminated)
{
}

CmString::CmString(const char16_t* text, std::int32_t count, bool isTerminated)
    : FString(text, count, isTerminated)
{
}

CmString::CmString(const ConstString& other, std::int32_t count) : FString(other, count) {}

CmString::CmString(const FVariant& value) : FString(value) {}

std::int32_t CmString::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IStringResult::iid)
    {
        addRef();
        *obj = static_cast<IStringResult*>(this);
        return S_OK;
    }
    if (iid == IString::iid)
    {
        addRef();
        *obj = static_cast<IString*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

CmObject* CmString::clone() const
{
    return new CmString(*this);
}

void CmString::setText(const char* text)
{
    assign8(text, -1, true);
}

void CmString::setText8(const char* text)
{
    assign8(text, -1, true);
}

void CmString::setText16(const char16_t* text)
{
    assign16(text, -1, true);
}

const char* CmString::getText8()
{
    return text8();
}

const char16_t* CmString::getText16()
{
    return text16();
}

void CmString::take(void* buffer, bool wide)
{
    adopt(buffer, wide);
}

bool CmString::isWideString()
{
    return ConstString::isWideString();
}
