/*
 * Presents the clipboard as an IDataObject and tells whether a given object is the current one. An
 * object that a program put there is returned itself; otherwise a ClipboardSnapshot copies the
 * format blocks and is cached in LastSnapshot together with the clipboard's generation number.
 * While that number stays the same, callers get the same pointer. Flushing goes the other way: it
 * renders the object's formats to bytes and puts them back as plain blocks.
 */
#include "platform/win32/comobject.h"
#include "platform/win32/kernel32memory.h"
#include "platform/win32/ole32dataobject.h"
#include "platform/win32/processclipboard.h"

#include <mutex>
#include <utility>
#include <vector>

namespace
{

FORMATETC formatOf(UINT format)
{
    // A block of global memory is the one medium the snapshot serves; the index -1 stands for the
    // whole content.
    return FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// The formats of a snapshot, handed out in order.
class FormatList final : public ComObject<ComFace<IEnumFORMATETC, IID_IEnumFORMATETC>>
{
public:
    explicit FormatList(std::vector<UINT> formats, ULONG position = 0)
        : formats(std::move(formats)), position(position)
    {
    }

    HRESULT Next(ULONG wanted, FORMATETC* out, ULONG* fetched) override
    {
        ULONG given = 0;
        while (given < wanted && position < formats.size())
            out[given++] = formatOf(formats[position++]);
        if (fetched)
            *fetched = given;
        // S_FALSE tells the caller that the list ran out. With three formats and position 2, a
        // request for two hands out one, sets *fetched to 1 and answers S_FALSE.
        return given == wanted ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG skipped) override
    {
        // Compares with what is left, because position + skipped could wrap around. position stays
        // at or below the size, so the subtraction cannot underflow.
        if (skipped > formats.size() - position)
        {
            position = static_cast<ULONG>(formats.size());
            return S_FALSE;
        }
        position += skipped;
        return S_OK;
    }
    HRESULT Reset() override
    {
        position = 0;
        return S_OK;
    }
    // The copy starts at the current position and from then on moves independently.
    HRESULT Clone(IEnumFORMATETC** out) override
    {
        if (!out)
            return E_POINTER;
        *out = new FormatList(formats, position);
        return S_OK;
    }

private:
    // Private, so that neither a local object nor a delete from outside compiles and the lifetime
    // stays with the reference count.
    ~FormatList() override = default;

    std::vector<UINT> formats;
    ULONG position;
};

// The clipboard's format blocks as they were when it was asked for.
class ClipboardSnapshot final : public ComObject<ComFace<IDataObject, IID_IDataObject>>
{
public:
    // Copies the bytes at once, so later clipboard changes do not reach this object. A format
    // without a block is left out, and EnumFormatEtc does not list it either.
    ClipboardSnapshot()
    {
        for (UINT format : win32::clipboardFormats())
            if (HGLOBAL block = win32::clipboardGet(format))
                content.emplace_back(format, win32::globalBytesOf(block));
    }

    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!format || !medium)
            return E_INVALIDARG;
        *medium = STGMEDIUM{};
        const std::vector<BYTE>* bytes = find(*format);
        if (!bytes)
            return DV_E_FORMATETC;
        // Each call makes a new block. With pUnkForRelease null the caller owns it, and
        // ReleaseStgMedium frees it through GlobalFree.
        HGLOBAL block = win32::globalBlockOf(bytes->data(), bytes->size());
        if (!block)
            return E_OUTOFMEMORY;
        *medium = STGMEDIUM{TYMED_HGLOBAL, block, nullptr};
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC* format) override
    {
        return format && find(*format) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Only formats that can be read are listed, as SetData is not supported.
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<UINT> formats;
        for (const auto& entry : content)
            formats.push_back(entry.first);
        *out = new FormatList(std::move(formats));
        return S_OK;
    }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    ~ClipboardSnapshot() override = default;

    // The returned pointer is into content, which does not change after construction, so it stays
    // valid as long as the snapshot lives.
    const std::vector<BYTE>* find(const FORMATETC& format) const
    {
        // tymed is a bit mask: the caller may accept several media, and it is enough that global
        // memory is among them.
        if (!(format.tymed & TYMED_HGLOBAL))
            return nullptr;
        for (const auto& entry : content)
            if (entry.first == format.cfFormat)
                return &entry.second;
        return nullptr;
    }

    std::vector<std::pair<UINT, std::vector<BYTE>>> content;
};

// The snapshot handed out last, kept while the content it shows stays, so
// that asking again answers the same object, as for an object put there.
struct LastSnapshot
{
    std::mutex lock;
    IDataObject* object = nullptr; // counted; guarded by lock
    unsigned generation = 0;       // of the content it shows; guarded by lock
};

LastSnapshot& lastSnapshot()
{
    static LastSnapshot* shared =
        new LastSnapshot; // never destroyed: the clipboard outlives the program's objects
    return *shared;
}

// The current snapshot with a reference for the caller.
IDataObject* currentSnapshot()
{
    LastSnapshot& last = lastSnapshot();
    // Read before the snapshot is built. If the content changes in between, the new snapshot
    // carries the older number, and the next call builds another instead of taking it for current.
    const unsigned generation = win32::clipboardGeneration();
    {
        std::lock_guard guard(last.lock);
        if (last.object && last.generation == generation)
        {
            // Must happen under the lock; otherwise another thread could replace the object and
            // drop its last reference before the caller has one.
            last.object->AddRef();
            return last.object;
        }
    }
    // Built with the lock released, because the constructor calls into the clipboard.
    IDataObject* made = new ClipboardSnapshot;
    IDataObject* previous = nullptr;
    {
        std::lock_guard guard(last.lock);
        // The cache takes over the reference the object was created with; the AddRef below is the
        // caller's.
        previous = std::exchange(last.object, made);
        last.generation = generation;
        made->AddRef();
    }
    // Released outside the lock, so that destroying the old snapshot does not hold up other
    // threads.
    if (previous)
        previous->Release();
    return made;
}

bool isCurrentSnapshot(IDataObject* data)
{
    LastSnapshot& last = lastSnapshot();
    const unsigned generation = win32::clipboardGeneration();
    std::lock_guard guard(last.lock);
    // The pointer alone is not enough: a cached snapshot of earlier content is no longer current
    // once the generation has moved on.
    return data && data == last.object && last.generation == generation;
}

} // namespace

void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (!medium)
        return;
    // When pUnkForRelease is set, that object is responsible for the storage, and freeing the
    // block here as well would free it twice. The structure is cleared afterwards, so a second
    // call finds nothing to release.
    if (medium->pUnkForRelease)
        medium->pUnkForRelease->Release();
    else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal)
        GlobalFree(medium->hGlobal);
    *medium = STGMEDIUM{};
}

HRESULT OleSetClipboard(IDataObject* data)
{
    win32::clipboardSetObject(data);
    return S_OK;
}

HRESULT OleGetClipboard(IDataObject** data)
{
    if (!data)
        return E_INVALIDARG;
    *data = win32::clipboardObject();
    // Either way *data carries a reference that the caller must release.
    if (!*data)
        *data = currentSnapshot();
    return S_OK;
}

HRESULT OleIsCurrentClipboard(IDataObject* data)
{
    IDataObject* current = win32::clipboardObject();
    // While a program's object is on the clipboard only that pointer matches; a snapshot can be
    // current only when there is none.
    const bool same = data && (current ? current == data : isCurrentSnapshot(data));
    // clipboardObject() returns a counted reference, which has to be given back even after a mere
    // comparison.
    if (current)
        current->Release();
    return same ? S_OK : S_FALSE;
}

HRESULT OleFlushClipboard()
{
    IDataObject* current = win32::clipboardObject();
    // Without an object the clipboard holds only blocks already, so there is nothing to render.
    if (!current)
        return S_OK;
    // Render everything while the object is still there, then keep only the blocks.
    std::vector<std::pair<UINT, std::vector<BYTE>>> rendered;
    // The bytes are copied because the blocks belong to the clipboard, which is emptied before
    // they are put back.
    for (UINT format : win32::clipboardFormats())
        if (HGLOBAL block = win32::clipboardGet(format))
            rendered.emplace_back(format, win32::globalBytesOf(block));
    current->Release();
    win32::clipboardEmpty();
    // Puts the formats back in the order they were listed; one whose block cannot be allocated is
    // left out, and the result is still S_OK.
    for (const auto& [format, bytes] : rendered)
        if (HGLOBAL block = win32::globalBlockOf(bytes.data(), bytes.size()))
            win32::clipboardPut(format, block);
    return S_OK;
}
