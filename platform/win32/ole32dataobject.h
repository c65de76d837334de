#pragma once

// Data transfer objects: a data object offers its content in clipboard
// formats (user32clipboard.h), each rendered on request into a storage
// medium; the format enumerator lists what it offers. The OLE clipboard
// holds one data object of the process (processclipboard.h keeps it with the
// format blocks of the plain clipboard functions).
//
// Only global memory (TYMED_HGLOBAL) is exchanged here.

#include "platform/win32/com.h"

using CLIPFORMAT = WORD;

inline constexpr IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IEnumFORMATETC = {0x00000103, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Aspects and media.
constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
// Directions of EnumFormatEtc.
constexpr DWORD DATADIR_GET = 1;
constexpr DWORD DATADIR_SET = 2;

constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069u);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003u);
constexpr HRESULT STG_E_UNKNOWN = static_cast<HRESULT>(0x800300FDu);
constexpr HRESULT CLIPBRD_E_CANT_OPEN = static_cast<HRESULT>(0x800401D0u);

// The target device of a rendering: never used here, only passed as null.
struct DVTARGETDEVICE;
// Advise sinks and their lists: data objects here answer E_NOTIMPL or
// OLE_E_ADVISENOTSUPPORTED, so the types stay opaque.
struct IAdviseSink;
struct IEnumSTATDATA;

struct FORMATETC
{
    CLIPFORMAT cfFormat;
    DVTARGETDEVICE* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};

struct STGMEDIUM
{
    DWORD tymed;
    HGLOBAL hGlobal;
    // When set, ReleaseStgMedium releases it instead of freeing the block.
    IUnknown* pUnkForRelease;
};

struct IEnumFORMATETC : IUnknown
{
    // S_OK when count descriptions were handed out, else S_FALSE; fetched
    // (may be null) receives the number handed out.
    virtual HRESULT Next(ULONG count, FORMATETC* out, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFORMATETC** out) = 0;

protected:
    ~IEnumFORMATETC() = default;
};

struct IDataObject : IUnknown
{
    // Renders the format into a new medium that the caller releases.
    virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
    // S_OK when GetData would render the format.
    virtual HRESULT QueryGetData(FORMATETC* format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) = 0;
    virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
    virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) = 0;
    virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) = 0;
    virtual HRESULT DUnadvise(DWORD connection) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA** out) = 0;

protected:
    ~IDataObject() = default;
};

// Frees the medium's block, or releases its release object when it has one;
// the medium is cleared.
void ReleaseStgMedium(STGMEDIUM* medium);

// Puts the data object on the clipboard (the clipboard keeps a reference),
// replacing its content; null empties the clipboard.
HRESULT OleSetClipboard(IDataObject* data);
// The clipboard's content as a data object with a reference for the caller:
// the object put there by OleSetClipboard itself, else an object offering a
// copy of the format blocks the clipboard holds (none when it is empty), the
// same object again while the content stays.
HRESULT OleGetClipboard(IDataObject** data);
// S_OK when the object is the one on the clipboard (or the one
// OleGetClipboard answers for its blocks now), else S_FALSE.
HRESULT OleIsCurrentClipboard(IDataObject* data);
// Renders every format the clipboard's data object offers into format blocks
// and lets the object go, so that the content outlives it.
HRESULT OleFlushClipboard();
