/*
 * Renders a data source into global memory blocks for the clipboard and for drags. GetData hands
 * the format number to render, which picks text, file list or bitmap and ends in makeGlobalBlock.
 * formatsOf, QueryGetData and render each test the source for the same set of formats, so a format
 * added to one must be added to the others. The source is asked anew at each call; the only thing
 * remembered is the registered number of rich text.
 */
#include "ui/shell/oledataobject.h"

#include "base/fstring.h"
#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "files/fpath.h"
#include "ui/graphics/ubitmapfilehandler.h"
#include "ui/graphics/udibitmap.h"
#include "ui/shell/idatasource.h"
#include "ui/shell/oleformatenumerator.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{

UINT richTextNumber = 0; // 0 until registered

void appendBytes(std::vector<BYTE>& out, const void* bytes, std::size_t size)
{
    const auto* from = static_cast<const BYTE*>(bytes);
    out.insert(out.end(), from, from + size);
}

} // namespace

HGLOBAL makeGlobalBlock(const void* bytes, SIZE_T size)
{
    return win32::globalBlockOf(bytes, size);
}

OleDataObject::OleDataObject(IDataSource* source) : source(source)
{
    if (source)
        source->addRef();
}

OleDataObject::~OleDataObject()
{
    if (source)
        source->release();
}

UINT OleDataObject::richTextFormat()
{
    // The number stays valid for the whole session, so one successful call is enough. A failed
    // registration returns 0, which leaves the variable unset and makes the next call try again.
    if (richTextNumber == 0)
        richTextNumber = RegisterClipboardFormatW(u"Rich Text Format");
    return richTextNumber;
}

std::vector<CLIPFORMAT> OleDataObject::formatsOf(IDataSource* source)
{
    std::vector<CLIPFORMAT> formats;
    if (!source)
        return formats;
    if (source->hasText())
    {
        // One hasText answer covers both text formats, because render makes either of them from
        // the same String.
        formats.push_back(CF_TEXT);
        formats.push_back(CF_UNICODETEXT);
    }
    if (source->hasFiles())
        formats.push_back(CF_HDROP);
    if (source->hasRichText())
        formats.push_back(static_cast<CLIPFORMAT>(richTextFormat()));
    if (source->hasBitmap())
        formats.push_back(CF_DIB);
    return formats;
}

HRESULT OleDataObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IDataObject || iid == IID_IUnknown)
    {
        AddRef();
        *object = static_cast<IDataObject*>(this);
        return S_OK;
    }
    // OleDropTarget::DragEnter asks with the bytes of IDataSource::iid copied into an IID; here
    // they become a framework ID again before the source sees them.
    const FUID id(reinterpret_cast<const std::uint8_t*>(&iid));
    if (source)
        return source->queryInterface(id, object);
    return FObject::queryInterface(id, object);
}

HRESULT OleDataObject::QueryGetData(FORMATETC* format)
{
    if (!format || !source)
        return DV_E_FORMATETC;
    const UINT number = format->cfFormat;
    if (number == CF_TEXT || number == CF_UNICODETEXT)
        return source->hasText() ? S_OK : DV_E_FORMATETC;
    if (number == CF_HDROP)
        return source->hasFiles() ? S_OK : DV_E_FORMATETC;
    if (number == richTextFormat())
        return source->hasRichText() ? S_OK : DV_E_FORMATETC;
    if (number == CF_DIB)
        return source->hasBitmap() ? S_OK : DV_E_FORMATETC;
    return DV_E_FORMATETC;
}

HRESULT OleDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!source || !format || !medium)
        return E_UNEXPECTED;
    *medium = STGMEDIUM{};
    // The medium is already empty here, so a failed render leaves the caller nothing to free. On
    // success the null release interface means that the receiver frees the block.
    HGLOBAL block = render(format->cfFormat);
    if (!block)
        return E_UNEXPECTED;
    *medium = STGMEDIUM{TYMED_HGLOBAL, block, nullptr};
    return S_OK;
}

HGLOBAL OleDataObject::render(UINT format)
{
    // The test against 0 keeps a failed registration of rich text from matching a request for
    // format 0.
    if (format == CF_UNICODETEXT || format == CF_TEXT || (format == richTextFormat() && format != 0))
    {
        String text;
        const bool given = format == richTextFormat() ? source->getRichText(text) : source->getText(text);
        if (!given)
            return nullptr;
        if (format == CF_UNICODETEXT)
        {
            // The terminator is part of the block: "abc" takes (3 + 1) * 2 = 8 bytes.
            const char16_t* wide = text.text16();
            return wide ? makeGlobalBlock(wide, (static_cast<SIZE_T>(text.length()) + 1) * 2) : nullptr;
        }
        // CF_TEXT and rich text share this path with one byte a unit, so "abc" takes 4 bytes with
        // its terminator.
        const char* narrow = text.text8();
        return narrow ? makeGlobalBlock(narrow, static_cast<SIZE_T>(text.length()) + 1) : nullptr;
    }
    if (format == CF_HDROP && source->hasFiles())
    {
        // The first field is the offset of the names, which start right behind the header; the
        // last one, TRUE, declares them as 16-bit.
        const DROPFILES header{sizeof(DROPFILES), POINT{0, 0}, FALSE, TRUE};
        std::vector<BYTE> list;
        appendBytes(list, &header, sizeof header);
        for (std::int32_t i = 0; i < source->countFiles(); ++i)
        {
            FPath* file = source->getFile(i);
            // A missing file is left out altogether, since an empty entry would read as the end of
            // the list.
            if (!file)
                continue;
            String path;
            file->getFullPath(path);
            const char16_t* name = path.text16();
            appendBytes(list, name ? name : u"", (static_cast<std::size_t>(path.length()) + 1) * 2);
        }
        // An extra zero ends the list. Two names of 4 characters take 10 + 10 + 2 = 22 bytes after
        // the header.
        const char16_t end = 0;
        appendBytes(list, &end, sizeof end);
        return makeGlobalBlock(list.data(), list.size());
    }
    if (format == CF_DIB && source->hasBitmap())
        return renderBitmap(source->getBitmap());
    return nullptr;
}

HGLOBAL OleDataObject::renderBitmap(UBitmap* bitmap)
{
    // The block is the bitmap file image that the bitmap reader takes back.
    UDIBitmap* dib = bitmap && bitmap->isTypeOf("UDIBitmap", true) ? static_cast<UDIBitmap*>(bitmap) : nullptr;
    if (!dib)
        return nullptr;
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    UBitmapFileHandler writer;
    if (!writer.write(dib, stream, 0) || stream->getSize() <= 0)
        return nullptr;
    // The bytes belong to the stream, which goes at the return, so the block must be a copy.
    return makeGlobalBlock(stream->getData(), static_cast<SIZE_T>(stream->getSize()));
}

HRESULT OleDataObject::EnumFormatEtc(DWORD, IEnumFORMATETC** out)
{
    if (!out)
        return E_POINTER;
    *out = new (std::nothrow) OleFormatEnumerator(source);
    return *out ? S_OK : STG_E_UNKNOWN;
}
