#pragma once

// OleDropTarget: the platform's drop target of a framework window. It hands
// what the platform's drag loop tells it to the current drag pack
// (UDragPack), making an external one for a drag from another program, and
// answers the effect the pack decided: copy or move while a view accepts,
// none otherwise. The data of a drag from another program is read through
// OleImportDataSource and wrapped so that files and text also come as
// objects.
//
// Threads: main thread only (the drag loop calls it there).

#include "base/cmobject.h"
#include "platform/win32.h"

class UWindow;

class OleDropTarget : public CmObject, public IDropTarget
{
public:
    // The window is not counted: it revokes the target before it goes. The
    // frame window's target has none and hands its drags to the desktop.
    explicit OleDropTarget(UWindow* window) : window(window) {}
    OleDropTarget(const OleDropTarget&) = delete;
    OleDropTarget& operator=(const OleDropTarget&) = delete;

    // The framework's modifier bits (0x01 Shift, 0x02 Alt, 0x04 Ctrl) of a key state.
    static std::int32_t modifiersOf(DWORD keyState);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return CmObject::addRef(); }
    ULONG Release() override { return CmObject::release(); }
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

private:
    UWindow* window;
};
