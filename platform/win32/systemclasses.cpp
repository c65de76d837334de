/*
 * Registers the built-in control classes and holds the painting helpers their procedures share.
 * Registration runs once for the process, however often and from whichever thread it is asked for.
 * The helpers keep no state: brush and colours come from the parent at each paint, and the font
 * from the control's own window bytes.
 */
#include "platform/win32/systemclasses.h"

#include "platform/win32/gdi32text.h"
#include "platform/win32/richedit.h"
#include "platform/win32/user32controls.h"
#include "platform/win32/user32draw.h"
#include "platform/win32/user32mdi.h"
#include "platform/win32/user32syscolors.h"
#include "platform/win32/windowclass.h"

#include <mutex>

namespace win32
{

void registerSystemClasses()
{
    // Threads that arrive during the first call wait for it to finish, so none goes on with half
    // the classes registered.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       struct Entry
                       {
                           LPCWSTR name;
                           WNDPROC procedure;
                           int windowBytes;
                           UINT style;
                           LPCWSTR cursor;
                           // The added 1 keeps the system colour with index 0 apart from no
                           // background at all.
                           int background = 0; // a system colour index + 1; 0: none
                       };
                       // Every control keeps its font first; the rest is its own.
                       const Entry entries[] = {
                           {u"BUTTON", buttonProcedure, 16, 0, IDC_ARROW},
                           {u"STATIC", staticProcedure, 8, 0, IDC_ARROW},
                           {u"EDIT", editProcedure, 16, CS_DBLCLKS, IDC_IBEAM},
                           {RICHEDIT_CLASSW, richEditProcedure, 16, CS_DBLCLKS, IDC_IBEAM},
                           {u"LISTBOX", listBoxProcedure, 16, CS_DBLCLKS, IDC_ARROW},
                           {PROGRESS_CLASS, progressProcedure, 24, 0, IDC_ARROW},
                           {u"SCROLLBAR", scrollBarProcedure, 24, CS_DBLCLKS, IDC_ARROW},
                           {TOOLTIPS_CLASS, toolTipProcedure, 16, 0, IDC_ARROW},
                           {u"MDICLIENT", mdiClientProcedure, 8, 0, IDC_ARROW, COLOR_APPWORKSPACE + 1}};
                       for (const Entry& entry : entries)
                       {
                           WNDCLASSEXW info{};
                           info.cbSize = sizeof info;
                           // Global, so that every module finds the classes; a change of width or
                           // height repaints the whole control, whose layout depends on its size.
                           info.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC | entry.style;
                           info.lpfnWndProc = entry.procedure;
                           info.cbWndExtra = entry.windowBytes;
                           info.hCursor = LoadCursorW(nullptr, entry.cursor);
                           info.hbrBackground =
                               reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(entry.background));
                           info.lpszClassName = entry.name;
                           (void)WindowClassTable::instance().add(info);
                       }
                   });
}

HBRUSH controlBrush(HWND control, HDC dc, UINT message)
{
    // The parent is asked first and may also set colours in the context. A control without a
    // parent goes straight to the defaults.
    HWND parent = GetParent(control);
    const LRESULT answer = parent ? SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(control))
                                  : 0;
    if (answer)
        return reinterpret_cast<HBRUSH>(answer);
    // A parent that gives nothing leaves the default colours.
    return reinterpret_cast<HBRUSH>(
        DefWindowProcW(control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
}

HFONT controlFont(HWND control)
{
    // The slot is null until WM_SETFONT stores a handle there.
    HFONT font = reinterpret_cast<HFONT>(GetWindowLongPtrW(control, fontSlot));
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void fillWithColor(HDC dc, const RECT& r, int colorIndex)
{
    // System colour brushes belong to the system, so nothing is deleted here.
    FillRect(dc, &r, GetSysColorBrush(colorIndex));
}

// Draws two nested frames, each one pixel wide. The rectangle is passed by value, so shrinking it
// for the inner frame does not touch the caller's.
void drawEdge(HDC dc, RECT r, int outerTopLeft, int outerBottomRight, int innerTopLeft, int innerBottomRight)
{
    auto frame = [dc](const RECT& f, int topLeft, int bottomRight)
    {
        // The top and left sides stop one pixel short, which gives the top right and bottom left
        // corners to the other colour. For a frame of 10 x 5 at the origin, the top covers x 0 to
        // 8 and the left y 0 to 3, while the bottom and right sides run their full length.
        fillWithColor(dc, RECT{f.left, f.top, f.right - 1, f.top + 1}, topLeft);
        fillWithColor(dc, RECT{f.left, f.top, f.left + 1, f.bottom - 1}, topLeft);
        fillWithColor(dc, RECT{f.left, f.bottom - 1, f.right, f.bottom}, bottomRight);
        fillWithColor(dc, RECT{f.right - 1, f.top, f.right, f.bottom}, bottomRight);
    };
    frame(r, outerTopLeft, outerBottomRight);
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    frame(r, innerTopLeft, innerBottomRight);
}

} // namespace win32

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    // Only the structure's size is checked. The classes asked for are not looked at: all are
    // registered together, and a repeated call changes nothing.
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    win32::registerSystemClasses();
    return TRUE;
}
