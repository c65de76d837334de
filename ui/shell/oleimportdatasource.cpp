/*
 * Reads another program's data object format by format. offers asks whether a format is there
 * without fetching it, and bytesOf fetches it and copies its block; text, rich text and bitmap are
 * built on these two, while readFiles uses the shell's drop functions. A bitmap or file list that
 * was read is kept in its member and answered from there.
 */
#include "ui/shell/oleimportdatasource.h"

#include "base/fstring.h"
#include "base/sharedref.h"
#include "files/fmemorystream.h"
#include "files/fnpath.h"
#include "ui/graphics/ubitmapfilehandler.h"
#include "ui/graphics/udibitmap.h"
#include "ui/shell/oledataobject.h"

#include <algorithm>

namespace
{

// The same request serves for asking and for fetching: the whole content (-1), for no special
// device, in a global block.
FORMATETC formatOf(UINT format)
{
    return FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

} // namespace

OleImportDataSource::OleImportDataSource(IDataObject* dataObject) : dataObject(dataObject)
{
    if (dataObject)
        dataObject->AddRef();
    // The list releases the paths that readFiles adds to it.
    files.setOwnership(CmContainer::kOwning);
}

OleImportDataSource::OleImportDataSource(const OleImportDataSource& other)
    : CmObject(other), IDataSource(), dataObject(other.dataObject), files(other.files), bitmap(other.bitmap)
{
    // The initialisers copied bare pointers, so the copy needs references of its own for its
    // destructor to give back.
    if (dataObject)
        dataObject->AddRef();
    if (bitmap)
        bitmap->addRef();
}

OleImportDataSource::~OleImportDataSource()
{
    if (dataObject)
        dataObject->Release();
    if (bitmap)
        bitmap->release();
}

bool OleImportDataSource::hasBitmap()
{
    return bitmap || offers(CF_DIB);
}

UBitmap* OleImportDataSource::getBitmap()
{
    if (bitmap)
        return bitmap;
    bool given = false;
    std::vector<BYTE> bytes = bytesOf(CF_DIB, given);
    if (!given || bytes.empty())
        return nullptr;
    // The block is another program's: the reader checks every size in it.
    SharedRef<FMemoryStream> stream(new FMemoryStream(bytes.data(), static_cast<std::int64_t>(bytes.size())));
    // The new bitmap's first reference passes to the member on success and is released on failure.
    // Nothing is kept after a failure, so the next call tries again.
    auto* read = new UDIBitmap;
    UBitmapFileHandler reader;
    if (!reader.read(read, stream, 32, 0, nullptr))
    {
        read->release();
        return nullptr;
    }
    bitmap = read;
    return bitmap;
}

std::int32_t OleImportDataSource::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IDataSource::iid)
    {
        addRef();
        *obj = static_cast<IDataSource*>(this);
        return 0;
    }
    return CmObject::queryInterface(iid, obj);
}

void OleImportDataSource::setDataObject(IDataObject* newDataObject)
{
    if (dataObject)
        dataObject->Release();
    dataObject = newDataObject;
}

bool OleImportDataSource::offers(UINT format)
{
    FORMATETC wanted = formatOf(format);
    // Format 0 is what richTextFormat answers when registration failed, so it is never asked for.
    return dataObject && format != 0 && dataObject->QueryGetData(&wanted) == S_OK;
}

std::vector<BYTE> OleImportDataSource::bytesOf(UINT format, bool& given)
{
    // The flag tells an empty block from a missing format, as both return no bytes.
    given = false;
    std::vector<BYTE> bytes;
    FORMATETC wanted = formatOf(format);
    STGMEDIUM medium{};
    if (!dataObject || format == 0 || FAILED(dataObject->GetData(&wanted, &medium)))
        return bytes;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal)
    {
        bytes = win32::globalBytesOf(medium.hGlobal);
        given = true;
    }
    // This is due after every successful GetData, whatever the medium turned out to be. The bytes
    // were copied before, so they outlast the block.
    ReleaseStgMedium(&medium);
    return bytes;
}

bool OleImportDataSource::hasText()
{
    return offers(CF_TEXT) || offers(CF_UNICODETEXT);
}

bool OleImportDataSource::getText(String& out)
{
    bool given = false;
    std::vector<BYTE> bytes = bytesOf(CF_UNICODETEXT, given);
    if (given)
    {
        // The block's text up to its terminator, never past the block.
        std::u16string text(bytes.size() / 2, u'\0');
        // Whole units only are copied: a block of 7 bytes gives 3 units, and the odd byte is
        // dropped.
        std::copy_n(bytes.begin(), text.size() * 2, reinterpret_cast<BYTE*>(text.data()));
        out.assign16(text.c_str());
        return true;
    }
    bytes = bytesOf(CF_TEXT, given);
    if (!given)
        return false;
    // The added zero ends the text when the block has no terminator of its own; an earlier zero
    // still ends it sooner.
    bytes.push_back(0);
    out.assign8(reinterpret_cast<const char*>(bytes.data()));
    return true;
}

bool OleImportDataSource::hasRichText()
{
    return offers(OleDataObject::richTextFormat());
}

bool OleImportDataSource::getRichText(String& out)
{
    bool given = false;
    std::vector<BYTE> bytes = bytesOf(OleDataObject::richTextFormat(), given);
    if (!given)
        return false;
    // Rich text is read as 8-bit and needs the same closing zero as in getText.
    bytes.push_back(0);
    out.assign8(reinterpret_cast<const char*>(bytes.data()));
    return true;
}

bool OleImportDataSource::hasFiles()
{
    return files.count() > 0 || offers(CF_HDROP);
}

std::int32_t OleImportDataSource::countFiles()
{
    readFiles();
    return files.count();
}

FPath* OleImportDataSource::getFile(std::int32_t index)
{
    // The list is filled here too, so a caller need not have called countFiles first.
    readFiles();
    CmObject* element = files.at(index);
    return element && element->isTypeOf("FPath", true) ? static_cast<FPath*>(element) : nullptr;
}

void OleImportDataSource::readFiles()
{
    // A filled list is the mark that the files were read; while it is empty, each call asks the
    // data object again.
    if (files.count() > 0 || !dataObject)
        return;
    FORMATETC wanted = formatOf(CF_HDROP);
    STGMEDIUM medium{};
    if (FAILED(dataObject->GetData(&wanted, &medium)))
        return;
    // The drop handle is the medium's own block, so ReleaseStgMedium below frees it and it must
    // stay alive until the loop is done.
    auto drop = reinterpret_cast<HDROP>(medium.hGlobal);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i)
    {
        WCHAR name[MAX_PATH] = {};
        if (DragQueryFileW(drop, i, name, MAX_PATH) == 0)
            continue;
        const DWORD attributes = GetFileAttributesW(name);
        // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test an unreadable path
        // would count as a folder.
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        auto* path = new FNPath(folder ? FPath::kFolder : FPath::kFile);
        path->fromNative(String(reinterpret_cast<const char16_t*>(name)));
        static_cast<void>(path->resolveShellLink()); // any other name stays as it is
        // The list owns the path from here on, so it is not released in this loop.
        files.add(path);
    }
    ReleaseStgMedium(&medium);
}
