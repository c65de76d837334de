#pragma once

// OleFormatEnumerator: the formats an exported data source can render
// (OleDataObject::formatsOf), fixed when it is made, handed out in order.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "platform/win32.h"

#include <vector>

class IDataSource;

class OleFormatEnumerator : public CmObject, public IEnumFORMATETC
{
public:
    // Adds a reference to the source.
    explicit OleFormatEnumerator(IDataSource* source);
    OleFormatEnumerator(const OleFormatEnumerator&) = delete;
    OleFormatEnumerator& operator=(const OleFormatEnumerator&) = delete;
    ~OleFormatEnumerator() override;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return CmObject::addRef(); }
    ULONG Release() override { return CmObject::release(); }
    HRESULT Next(ULONG count, FORMATETC* out, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    // A new enumerator over the same source, from the start.
    HRESULT Clone(IEnumFORMATETC** out) override;

private:
    std::uint32_t position = 0;
    IDataSource* source; // counted
    std::vector<CLIPFORMAT> formats;
};
