/*
 * Passes the drag loop's calls on to the current UDragPack and turns its answers into platform
 * effects. DragEnter starts a pack and DragOver, DragLeave and Drop look it up again, as no state
 * of the drag is kept here; each of them must cope with there being none. Exceptions from the pack
 * are caught in every call, because they must not cross the COM boundary into the drag loop.
 */
#include "ui/shell/oledroptarget.h"

#include "base/point.h"
#include "base/sharedref.h"
#include "ui/shell/idatasource.h"
#include "ui/shell/oledropsource.h"
#include "ui/shell/oleimportdatasource.h"
#include "ui/shell/udataconverter.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/udragpack.h"

#include <cstring>

std::int32_t OleDropTarget::modifiersOf(DWORD keyState)
{
    // Shift with Ctrl gives 0x01 | 0x04 = 0x05; the mouse button bits of the key state are
    // dropped.
    std::int32_t modifiers = 0;
    if (keyState & MK_SHIFT)
        modifiers |= 0x01;
    if (keyState & MK_ALT)
        modifiers |= 0x02;
    if (keyState & MK_CONTROL)
        modifiers |= 0x04;
    return modifiers;
}

HRESULT OleDropTarget::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IDropTarget || iid == IID_IUnknown)
    {
        AddRef();
        *object = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT OleDropTarget::DragEnter(IDataObject* dataObject, DWORD keyState, POINTL point, DWORD* effect)
{
    if (!dataObject)
        return E_INVALIDARG;
    IDataSource* data = nullptr;
    void* found = nullptr;
    IID sourceId{};
    std::memcpy(&sourceId, &IDataSource::iid, sizeof sourceId);
    if (dataObject->QueryInterface(sourceId, &found) == S_OK && found)
        data = static_cast<IDataSource*>(found); // a drag of this program
    else
    {
        SharedRef<OleImportDataSource> import(new OleImportDataSource(dataObject));
        data = new UDataConverter(import.get(), false);
    }
    try
    {
        UDragPack::beginExternalDrag(data, window ? window : UDesktop::get());
    }
    catch (...)
    {
    }
    // An exception above is swallowed, so the missing pack is what shows that the drag did not
    // start.
    if (!UDragPack::getCurrent())
        return S_FALSE;
    // Entering counts as the first move, so the effect is already answered for the entry point.
    return DragOver(keyState, point, effect);
}

HRESULT OleDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect)
{
    UDragPack* pack = UDragPack::getCurrent();
    if (!pack)
        return E_UNEXPECTED;
    try
    {
        pack->trackOver(Point(point.x, point.y), modifiersOf(keyState), true);
    }
    catch (...)
    {
    }
    // Acceptance comes first: what isCopy says matters only while a view accepts the data.
    if (effect)
        *effect = !pack->isAccepted() ? DROPEFFECT_NONE : pack->isCopy() ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    return S_OK;
}

HRESULT OleDropTarget::DragLeave()
{
    UDragPack* pack = UDragPack::getCurrent();
    if (!pack)
        return E_UNEXPECTED;
    try
    {
        pack->leave(Point(0, 0));
    }
    catch (...)
    {
    }
    return S_OK;
}

HRESULT OleDropTarget::Drop(IDataObject*, DWORD keyState, POINTL point, DWORD* effect)
{
    UDragPack* pack = UDragPack::getCurrent();
    if (!pack)
        return S_OK;
    // This value stands if drop throws; the source then hears DROPEFFECT_NONE and does not take
    // its data as moved.
    std::int32_t result = kDropNothing;
    try
    {
        result = pack->drop(Point(point.x, point.y), modifiersOf(keyState));
    }
    catch (...)
    {
    }
    if (effect)
    {
        if (result == kDropNothing)
            *effect = DROPEFFECT_NONE;
        else if (result == kDropMoved)
            *effect = DROPEFFECT_MOVE;
        else if (result == kDropCopied)
            *effect = DROPEFFECT_COPY;
    }
    return S_OK;
}
