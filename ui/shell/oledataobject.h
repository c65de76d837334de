#pragma once

// OleDataObject: any data source (IDataSource) exported as the platform's
// data object, for the clipboard and for drags: it renders 8-bit and 16-bit
// text, the files as a dropped-file list, rich text ("Rich Text Format")
// and a device-independent bitmap (as its bitmap file image) when asked. An interface query it does not answer itself goes to the
// source, so that a paste or a drop inside the program reaches the source
// itself through the IDataSource ID.
//
// Threads: main thread only (the clipboard and the drag loop call it there).

#include "base/cmobject.h"
#include "platform/win32.h"

#include <vector>

class IDataSource;
class UBitmap;

class OleDataObject : public CmObject, public IDataObject
{
public:
    // Adds a reference to the source.
    explicit OleDataObject(IDataSource* source);
    OleDataObject(const OleDataObject&) = delete;
    OleDataObject& operator=(const OleDataObject&) = delete;
    ~OleDataObject() override;

    // The number of the registered rich-text format, registered on first use.
    static UINT richTextFormat();
    // The formats the source can give, in the order they are offered.
    static std::vector<CLIPFORMAT> formatsOf(IDataSource* source);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return CmObject::addRef(); }
    ULONG Release() override { return CmObject::release(); }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    // The block of a format, null when it cannot be rendered.
    HGLOBAL render(UINT format);
    // A device-independent bitmap as the bitmap file image; null for other
    // bitmaps.
    static HGLOBAL renderBitmap(UBitmap* bitmap);

    IDataSource* source; // counted
};

// A moveable global block holding a copy of the bytes.
[[nodiscard]] HGLOBAL makeGlobalBlock(const void* bytes, SIZE_T size);
