#include "platform/win32/user32syscolors.h"

#include "platform/win32/gdi32.h"
#include "platform/win32/gdiobject.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/user32message.h"
#include "platform/win32/windowpresenter.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>

namespace
{
// Indexed by the COLOR_ constants; index 25 is unused.
constexpr COLORREF kClassicColors[] = {
    RGB(192, 192, 192), // scroll bar
    RGB(0, 128, 128),   // desktop
    RGB(0, 0, 128),     // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(192, 192, 192), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(192, 192, 192), // active border
    RGB(192, 192, 192), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(0, 0, 128),     // highlight
    RGB(255, 255, 255), // highlight text
    RGB(192, 192, 192), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(192, 192, 192), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(0, 0, 0),       // dark shadow
    RGB(223, 223, 223), // light
    RGB(0, 0, 0),       // tooltip text
    RGB(255, 255, 225), // tooltip background
    RGB(0, 0, 0),       // unused
    RGB(0, 0, 255),     // hot-tracked item
    RGB(16, 132, 208),  // active caption gradient
    RGB(181, 181, 181), // inactive caption gradient
    RGB(0, 0, 128),     // menu highlight
    RGB(192, 192, 192), // menu bar
};

// The colours as they stand, changed by SetSysColors.
struct SystemColors
{
    std::atomic<COLORREF> values[std::size(kClassicColors)];
    SystemColors()
    {
        for (std::size_t i = 0; i < std::size(kClassicColors); ++i)
            values[i].store(kClassicColors[i]);
    }
};

SystemColors& systemColors()
{
    static SystemColors colors;
    return colors;
}

// The system brushes, made on first use; the lock guards the table and
// their colours.
struct SystemBrushes
{
    std::mutex lock;
    HBRUSH brushes[std::size(kClassicColors)] = {};
};

SystemBrushes& systemBrushes()
{
    static SystemBrushes brushes;
    return brushes;
}

bool knownIndex(int index)
{
    return index >= 0 && index < static_cast<int>(std::size(kClassicColors));
}
} // namespace

DWORD GetSysColor(int index)
{
    if (!knownIndex(index))
        return 0;
    return systemColors().values[index].load();
}

HBRUSH GetSysColorBrush(int index)
{
    if (!knownIndex(index))
        return nullptr;
    SystemBrushes& table = systemBrushes();
    std::lock_guard guard(table.lock);
    HBRUSH& brush = table.brushes[index];
    if (!brush)
    {
        brush = CreateSolidBrush(GetSysColor(index));
        // A system brush outlives every attempt to delete it, as stock objects do.
        if (auto object = win32::gdi::findObject(brush))
            object->markStock();
    }
    return brush;
}

BOOL SetSysColors(int count, const INT* elements, const COLORREF* colors)
{
    if (count < 0 || (count > 0 && (!elements || !colors)) ||
        !std::all_of(elements, elements + count, [](INT element) { return knownIndex(element); }))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        SystemBrushes& table = systemBrushes();
        std::lock_guard guard(table.lock);
        for (int i = 0; i < count; ++i)
        {
            const COLORREF color = colors[i] & 0x00FFFFFF;
            systemColors().values[elements[i]].store(color);
            if (auto brush = win32::gdi::findObjectOf<win32::gdi::BrushObject>(table.brushes[elements[i]],
                                                                                OBJ_BRUSH))
                brush->color = color;
        }
    }
    SendMessageW(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}

int GetSystemMetrics(int index)
{
    // Only the screen's sizes ask the presenter (which may open the display).
    auto screen = [] { return win32::windowPresenter().screenSize(); };
    switch (index)
    {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN:
        return screen().cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return screen().cy;
    case SM_CYFULLSCREEN:
        return screen().cy - 19;
    case SM_CXMAXIMIZED:
        return screen().cx + 8;
    case SM_CYMAXIMIZED:
        return screen().cy + 8;
    case SM_CXMAXTRACK:
        return screen().cx + 12;
    case SM_CYMAXTRACK:
        return screen().cy + 12;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
        return 19;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CMOUSEBUTTONS:
        return 3;
    default: // SM_SWAPBUTTON, SM_XVIRTUALSCREEN, SM_YVIRTUALSCREEN and unknown indexes
        return 0;
    }
}
