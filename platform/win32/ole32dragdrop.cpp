/*
 * Keeps a process-wide table of counted drop targets keyed by window, and runs a modal message
 * loop that turns one drag's input into calls on them. DoDragDrop feeds each mouse or key message
 * to a DragLoop, which looks up the target, keeps a reference while the pointer stays on that
 * window and remembers the effect last agreed. After each message the source decides whether to go
 * on, and the loop ends in either a drop or a leave. The table's lock is not held during
 * DragEnter, DragOver, DragLeave or Drop, so a target may register or revoke windows from inside
 * them.
 */
#include "platform/win32/ole32dragdrop.h"

#include "platform/win32/user32.h"
#include "platform/win32/user32focus.h"
#include "platform/win32/user32message.h"
#include "platform/win32/user32window.h"

#include <map>
#include <mutex>

namespace
{

struct TargetTable
{
    std::mutex lock;
    std::map<HWND, IDropTarget*> targets; // counted; guarded by lock
};

TargetTable& table()
{
    static TargetTable* shared = new TargetTable; // never destroyed: windows may go at exit
    return *shared;
}

// The target of the window at the point or of its nearest ancestor, with a
// reference for the caller, and that window.
IDropTarget* targetAt(POINT point, HWND& window)
{
    TargetTable& t = table();
    // Children up to their top-level window, never on to an owner.
    for (HWND w = WindowFromPoint(point); w; w = GetAncestor(w, GA_PARENT))
    {
        std::lock_guard guard(t.lock);
        auto found = t.targets.find(w);
        if (found != t.targets.end())
        {
            window = w;
            // Counted while the lock is still held; otherwise a revoke on another thread could
            // drop the last reference before the caller has its own.
            found->second->AddRef();
            return found->second;
        }
    }
    window = nullptr;
    return nullptr;
}

bool isDown(int key)
{
    // GetKeyState sets the top bit of its signed result for a held key, hence the test for
    // negative. It reflects the messages this thread has already taken from its queue, so it stays
    // in step with the loop.
    return GetKeyState(key) < 0;
}

DWORD modifierKeys()
{
    DWORD keys = 0;
    if (isDown(VK_SHIFT))
        keys |= MK_SHIFT;
    if (isDown(VK_CONTROL))
        keys |= MK_CONTROL;
    if (isDown(VK_MENU))
        keys |= MK_ALT;
    return keys;
}

DWORD buttonKeys()
{
    DWORD keys = 0;
    if (isDown(VK_LBUTTON))
        keys |= MK_LBUTTON;
    if (isDown(VK_RBUTTON))
        keys |= MK_RBUTTON;
    if (isDown(VK_MBUTTON))
        keys |= MK_MBUTTON;
    return keys;
}

constexpr DWORD kButtonBits = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

// One drag: the target under the pointer and what it would do.
class DragLoop
{
public:
    DragLoop(IDataObject* data, IDropSource* source, DWORD allowed)
        : data(data), source(source), allowed(allowed)
    {
    }
    DragLoop(const DragLoop&) = delete;
    DragLoop& operator=(const DragLoop&) = delete;
    ~DragLoop() { leave(); }

    void track(POINT point, DWORD keys)
    {
        HWND window = nullptr;
        IDropTarget* now = targetAt(point, window);
        const POINTL where{point.x, point.y};
        if (window != targetWindow)
        {
            // Must come before the new target is stored: it notifies and releases the old one and
            // resets the effect, which therefore stays none when the new window is null.
            leave();
            target = now;
            targetWindow = window;
            if (target)
            {
                DWORD answer = allowed;
                // A failed DragEnter only sets the effect to none; the target is kept and still
                // gets DragOver and DragLeave. The mask drops effects the source did not allow:
                // with copy and move allowed (3), an answer of link (4) gives 4 & 3 = 0, none.
                effect = FAILED(target->DragEnter(data, keys, where, &answer)) ? DROPEFFECT_NONE
                                                                               : answer & allowed;
            }
        }
        else
        {
            if (now)
                now->Release();
            if (target)
            {
                DWORD answer = allowed;
                effect = FAILED(target->DragOver(keys, where, &answer)) ? DROPEFFECT_NONE : answer & allowed;
            }
        }
        source->GiveFeedback(effect);
    }

    // The drop's effect, or none when nothing accepting is under the pointer.
    DWORD drop(POINT point, DWORD keys)
    {
        if (!target || effect == DROPEFFECT_NONE)
        {
            leave();
            return DROPEFFECT_NONE;
        }
        DWORD answer = effect;
        const HRESULT result = target->Drop(data, keys, POINTL{point.x, point.y}, &answer);
        // Drop takes the place of DragLeave, so the target is released and cleared here without
        // calling leave(); the destructor then finds nothing to do.
        target->Release();
        target = nullptr;
        targetWindow = nullptr;
        return FAILED(result) ? DROPEFFECT_NONE : answer & allowed;
    }

    void leave()
    {
        if (!target)
            return;
        target->DragLeave();
        target->Release();
        target = nullptr;
        targetWindow = nullptr;
        effect = DROPEFFECT_NONE;
    }

private:
    IDataObject* data;
    IDropSource* source;
    DWORD allowed;
    // Holds a reference while set, unlike data and source, which the caller must keep alive for
    // the whole drag.
    IDropTarget* target = nullptr;
    HWND targetWindow = nullptr;
    DWORD effect = DROPEFFECT_NONE;
};

// The hidden window that holds the capture while a drag runs, so that the
// loop reads the pointer's input wherever it goes, also outside every window.
HWND createTracker()
{
    static const ATOM registered = []
    {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        info.lpfnWndProc = &DefWindowProcW;
        info.lpszClassName = u"DragTracker";
        return RegisterClassExW(&info);
    }();
    if (!registered)
        return nullptr;
    return CreateWindowExW(0, u"DragTracker", nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                           nullptr);
}

bool isKeyMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

} // namespace

HRESULT RegisterDragDrop(HWND window, IDropTarget* target)
{
    if (!target)
        return E_INVALIDARG;
    if (!IsWindow(window))
        return DRAGDROP_E_INVALIDHWND;
    TargetTable& t = table();
    std::lock_guard guard(t.lock);
    // An existing entry is left untouched, and the reference is taken only once the insertion has
    // succeeded.
    if (!t.targets.emplace(window, target).second)
        return DRAGDROP_E_ALREADYREGISTERED;
    target->AddRef();
    return S_OK;
}

HRESULT RevokeDragDrop(HWND window)
{
    IDropTarget* target = nullptr;
    {
        TargetTable& t = table();
        std::lock_guard guard(t.lock);
        auto found = t.targets.find(window);
        if (found == t.targets.end())
            return DRAGDROP_E_NOTREGISTERED;
        target = found->second;
        t.targets.erase(found);
    }
    // Released outside the lock, since a last release may run the target's own code, and a call
    // from there back into the table would deadlock on the non-recursive mutex.
    target->Release();
    return S_OK;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowedEffects, DWORD* effect)
{
    if (!data || !source || !effect)
        return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    // The drag has the mouse now, not the window that was pressed.
    HWND tracker = createTracker();
    if (tracker)
        SetCapture(tracker);
    else
        ReleaseCapture();
    POINT point{};
    GetCursorPos(&point);
    DWORD keys = buttonKeys() | modifierKeys();
    BOOL escape = FALSE;
    DragLoop loop(data, source, allowedEffects);
    loop.track(point, keys);
    HRESULT answer = S_OK;
    while ((answer = source->QueryContinueDrag(escape, keys)) == S_OK)
    {
        MSG message{};
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
        {
            // A quit request ends the drag and stays for the loop outside.
            PostQuitMessage(static_cast<int>(message.wParam));
            answer = DRAGDROP_S_CANCEL;
            break;
        }
        if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST)
        {
            point = message.pt;
            // Only the button bits of wParam are kept, which also discards a wheel message's delta
            // in the high word. Modifiers are read afresh because mouse messages carry no Alt bit.
            keys = (static_cast<DWORD>(message.wParam) & kButtonBits) | modifierKeys();
            loop.track(point, keys);
        }
        else if (isKeyMessage(message.message))
        {
            if (message.message == WM_KEYDOWN && message.wParam == static_cast<WPARAM>(VK_ESCAPE))
                escape = TRUE;
            keys = (keys & kButtonBits) | modifierKeys();
            loop.track(point, keys);
        }
        else
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (tracker)
        DestroyWindow(tracker); // the capture goes with it
    if (answer == DRAGDROP_S_DROP)
    {
        *effect = loop.drop(point, keys);
        return *effect == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
    }
    // Any answer other than a drop ends here, including an error code from the source, which is
    // returned unchanged with the effect still none.
    loop.leave();
    return answer;
}
