#pragma once

// Drag and drop: a window registers a drop target; DoDragDrop runs the
// modal loop of a drag that starts in this process. The loop follows the
// pointer over the windows of the calling thread, tells the registered
// target under it (the window at the point or the nearest ancestor with a
// target) DragEnter, DragOver and DragLeave, asks the drop source whether
// to go on after every input, and ends with Drop when the source says so
// over a target that accepted. It reads the thread's queue itself: mouse
// and key input belongs to the drag while it runs (the capture is taken
// from the window that had it), everything else is dispatched as usual.
//
// Threads: the targets are called on the thread that runs the loop.

#include "platform/win32/ole32dataobject.h"

inline constexpr IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct POINTL
{
    LONG x;
    LONG y;
};

// Effects of a drop, as bits.
constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;

// The key state handed to sources and targets: the MK_ bits of the mouse
// messages (user32message.h) and MK_ALT.
constexpr DWORD MK_ALT = 0x0020;

constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);

struct IDropSource : IUnknown
{
    // S_OK to go on, DRAGDROP_S_DROP to drop, DRAGDROP_S_CANCEL to end.
    virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
    // The effect the target would give now, to show; DRAGDROP_S_USEDEFAULTCURSORS
    // leaves the pointer to the loop.
    virtual HRESULT GiveFeedback(DWORD effect) = 0;

protected:
    ~IDropSource() = default;
};

struct IDropTarget : IUnknown
{
    // effect: in, the effects the source allows; out, the one the target would give.
    virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;

protected:
    ~IDropTarget() = default;
};

// The window's drop target (a reference is kept until revoked).
// DRAGDROP_E_INVALIDHWND for no window, DRAGDROP_E_ALREADYREGISTERED when it
// has one, E_INVALIDARG without a target.
HRESULT RegisterDragDrop(HWND window, IDropTarget* target);
// DRAGDROP_E_NOTREGISTERED when the window has no target.
HRESULT RevokeDragDrop(HWND window);
// Runs the drag (see the file comment). DRAGDROP_S_DROP with the effect of
// the target's Drop, masked by the allowed effects; DRAGDROP_S_CANCEL with
// DROPEFFECT_NONE when the source cancelled or no target took the drop;
// E_INVALIDARG for a missing argument.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowedEffects, DWORD* effect);
