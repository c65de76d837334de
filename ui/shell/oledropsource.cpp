/*
 * Runs a drag that starts in this program and tells the platform when it ends. runPlatformDrag
 * wraps the source in an OleDataObject and sets the cursor first, then stays inside DoDragDrop,
 * which calls QueryContinueDrag and GiveFeedback until one of them ends the drag. The effect left
 * by the target is then turned into a kDrop result.
 */
#include "ui/shell/oledropsource.h"

#include "base/point.h"
#include "base/sharedref.h"
#include "ui/graphics/ubitmap.h"
#include "ui/shell/oledataobject.h"

OleDropSource::~OleDropSource()
{
    if (cursor)
        DestroyCursor(cursor);
}

void OleDropSource::setCursor(UBitmap& bitmap, const Point* hotSpot)
{
    if (cursor)
        DestroyCursor(cursor);
    HBITMAP colour = bitmap.getHandle();
    // FALSE asks for a cursor, for which the hot spot counts. CreateIconIndirect copies the
    // bitmaps, so the caller's bitmap need not outlive this call.
    ICONINFO info{FALSE, hotSpot ? static_cast<DWORD>(hotSpot->x) : 0u,
                  hotSpot ? static_cast<DWORD>(hotSpot->y) : 0u,
                  bitmap.hasMask() ? bitmap.getMaskHandle() : colour, colour};
    cursor = CreateIconIndirect(&info);
}

HRESULT OleDropSource::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IDropSource || iid == IID_IUnknown)
    {
        AddRef();
        *object = static_cast<IDropSource*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT OleDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    // Escape is tested before the buttons, so it cancels even when they are already up.
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    if (keyState & (MK_LBUTTON | MK_RBUTTON))
        return S_OK;
    return DRAGDROP_S_DROP;
}

HRESULT OleDropSource::GiveFeedback(DWORD effect)
{
    if (cursor && (effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE)))
    {
        SetCursor(cursor);
        return S_OK;
    }
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

std::int32_t runPlatformDrag(UView*, IDataSource* source, UBitmap* dragBitmap, const Point* hotSpot)
{
    SharedRef<OleDataObject> data(new OleDataObject(source));
    SharedRef<OleDropSource> dropSource(new OleDropSource);
    if (dragBitmap)
        dropSource->setCursor(*dragBitmap, hotSpot);
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT answer =
        DoDragDrop(data.get(), dropSource.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    if (answer != DRAGDROP_S_DROP)
        return kDropNothing;
    // Copy is tested before move, so an effect with both bits answers kDropCopied.
    if (effect & (DROPEFFECT_COPY | DROPEFFECT_LINK))
        return kDropCopied;
    if (effect & DROPEFFECT_MOVE)
        return kDropMoved;
    return kDropNothing;
}
