/*
 * Hands out a fixed list of formats through a position that Next and Skip advance and Reset sets
 * back to 0. The position never passes the end of the list, which the subtraction in Skip relies
 * on. The source is held so that Clone can build a new enumerator from it.
 */
#include "ui/shell/oleformatenumerator.h"

#include "ui/shell/idatasource.h"
#include "ui/shell/oledataobject.h"

#include <new>

OleFormatEnumerator::OleFormatEnumerator(IDataSource* source)
    : source(source), formats(OleDataObject::formatsOf(source))
{
    if (source)
        source->addRef();
}

OleFormatEnumerator::~OleFormatEnumerator()
{
    if (source)
        source->release();
}

HRESULT OleFormatEnumerator::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IEnumFORMATETC || iid == IID_IUnknown)
    {
        AddRef();
        *object = static_cast<IEnumFORMATETC*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT OleFormatEnumerator::Next(ULONG count, FORMATETC* out, ULONG* fetched)
{
    ULONG given = 0;
    while (given < count && position < formats.size())
        out[given++] = FORMATETC{formats[position++], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (fetched)
        *fetched = given;
    // With 3 formats and the position at 2, a request for 5 gives 1 and answers S_FALSE.
    return given == count ? S_OK : S_FALSE;
}

HRESULT OleFormatEnumerator::Skip(ULONG count)
{
    // Comparing with what is left avoids a sum that could overflow for a huge count.
    if (count > formats.size() - position)
    {
        position = static_cast<std::uint32_t>(formats.size());
        return S_FALSE;
    }
    position += count;
    return S_OK;
}

HRESULT OleFormatEnumerator::Reset()
{
    position = 0;
    return S_OK;
}

HRESULT OleFormatEnumerator::Clone(IEnumFORMATETC** out)
{
    if (!out)
        return E_POINTER;
    *out = new (std::nothrow) OleFormatEnumerator(source);
    return *out ? S_OK : E_OUTOFMEMORY;
}
