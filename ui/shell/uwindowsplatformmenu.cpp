/*
 * Mirrors framework menus into native Win32 menus. insertItem translates an item into a
 * MENUITEMINFOW and tracks the height and number of items in the column being filled, which decide
 * where a further column starts. Later changes and removals address the native item by its command
 * ID. popup gets the chosen ID from the native tracking loop and maps it back to a framework item.
 * The sizes behind the column breaks are measured once and shared by all menus.
 */
#include "ui/shell/uwindowsplatformmenu.h"

#include "files/languagetable.h"
#include "platform/win32.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/umenu.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/winglobal.h"

#include <algorithm>

namespace
{
// Measured once, when the first platform menu is made.
struct MenuMetrics
{
    std::int32_t itemHeight = 0;
    std::int32_t separatorHeight = 0;
    std::int32_t workAreaHeight = 0;
};

const MenuMetrics& metrics()
{
    static const MenuMetrics measured = []
    {
        MenuMetrics m;
        HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
        HGDIOBJ previous = SelectObject(display, GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICW text{};
        GetTextMetricsW(display, &text);
        SelectObject(display, previous);
        DeleteDC(display);
        // An estimate of a menu row from the GUI font: a height of 13 with an internal leading of
        // 2 gives 17 pixels, the same height without any leading gives 16.
        m.itemHeight = text.tmExternalLeading || text.tmInternalLeading
                           ? text.tmHeight + text.tmExternalLeading + text.tmInternalLeading + 2
                           : text.tmHeight + 3;
        m.separatorHeight = GetSystemMetrics(SM_CYMENU) / 2;
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        m.workAreaHeight = work.bottom - work.top;
        return m;
    }();
    return measured;
}

bool isAsianLanguage()
{
    return LanguageTable::isAsian(LanguageTable::instance().uiLanguageIndex());
}

// A null window stands for the main frame window.
HWND handleOf(UWindow* window)
{
    return window ? window->getPlatformHandle() : getMainFrameWindow();
}

bool hasPicture(UMenuItem* item)
{
    CmObject* target = item->getTarget();
    return target && target->isTypeOf("UBitmap", true);
}

// The complete state, since setting MIIM_STATE replaces all state bits at once. On insertion a
// checked item with a picture becomes the default item instead of getting a check mark.
UINT stateOf(UMenuItem* item, bool inserting)
{
    UINT state = item->isEnabled() ? 0 : MFS_GRAYED;
    if (item->isChecked())
        state |= inserting && hasPicture(item) ? MFS_DEFAULT : MFS_CHECKED;
    return state;
}

std::int32_t heightOf(UMenuItem* item)
{
    return item->isSeparator() ? metrics().separatorHeight : metrics().itemHeight;
}

// The items per column of a menu that breaks into columns: its visible
// items spread evenly over the fewest columns that fit the work area's
// height.
std::int32_t itemsPerColumn(const UMenu& parent)
{
    std::int64_t count = 0;
    std::int64_t height = 0;
    for (UMenuItem* item : parent.getItems())
        if (!item->hasFlag(UMenuItem::kHidden))
        {
            ++count;
            height += heightOf(item);
        }
    // Both divisions round up. 50 items of 20 pixels are 1000 pixels high; on a work area of 400
    // they need 3 columns, which makes 17 items per column. The lower bound of 1 keeps the
    // divisors from being zero.
    const std::int64_t workArea = std::max(metrics().workAreaHeight, 1);
    const std::int64_t columns = std::max<std::int64_t>((height + workArea - 1) / workArea, 1);
    return static_cast<std::int32_t>(std::max<std::int64_t>((count + columns - 1) / columns, 1));
}
} // namespace

UWindowsPlatformMenu::UWindowsPlatformMenu(bool bar) : menu(bar ? CreateMenu() : CreatePopupMenu())
{
    // Takes the measurements now, so that they are ready before the first item is inserted.
    static_cast<void>(metrics());
    if (!bar && menu)
    {
        MENUINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIM_STYLE;
        // Check marks and item bitmaps share one column instead of standing side by side.
        info.dwStyle = MNS_CHECKORBMP;
        SetMenuInfo(menu, &info);
    }
}

UWindowsPlatformMenu::~UWindowsPlatformMenu()
{
    if (menu)
        DestroyMenu(menu);
}

std::int32_t UWindowsPlatformMenu::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IPlatformMenu::iid)
    {
        // This reference belongs to the caller. The cast below is needed because the interface is
        // the second base class and has an address of its own within the object.
        addRef();
        *obj = static_cast<IPlatformMenu*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

bool UWindowsPlatformMenu::attach(UWindow* window)
{
    SetMenu(handleOf(window), menu);
    return true;
}

bool UWindowsPlatformMenu::detach(UWindow* window)
{
    SetMenu(handleOf(window), nullptr);
    return true;
}

std::int32_t UWindowsPlatformMenu::redraw(UWindow* window)
{
    return DrawMenuBar(handleOf(window));
}

std::u16string UWindowsPlatformMenu::itemText(UMenuItem* item)
{
    std::u16string text(item->getTitle().text16());
    const char16_t mnemonic = item->getMnemonic();
    UMenu* parent = item->getParentMenu();
    // A parent with fixed mnemonics gets its titles unmarked. Otherwise "Save As" with the
    // mnemonic A becomes "Save &As": the search is case-sensitive and takes the first match, and a
    // letter that the title lacks adds no mark outside the Asian languages.
    if (mnemonic && !(parent && parent->hasFlag(UMenuItem::kMnemonicFixed)))
    {
        if (isAsianLanguage())
        {
            text += u"(&";
            text += mnemonic;
            text += u')';
        }
        else if (const std::size_t at = text.find(mnemonic); at != std::u16string::npos)
            text.insert(at, 1, u'&');
    }
    UKeyCode shortcut;
    if (item->getShortcut(shortcut))
    {
        String keys;
        shortcut.toString(keys);
        // Windows aligns what follows the tab in a column of its own.
        text += u'\t';
        text += keys.text16();
    }
    return text;
}

bool UWindowsPlatformMenu::insertItem(UMenuItem* item, std::int32_t position)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_ID;
    info.wID = static_cast<UINT>(item->getID());
    info.fState = stateOf(item, true);
    // Declared out here because info points into its buffer until InsertMenuItemW has returned.
    std::u16string text;
    if (item->isSeparator())
    {
        info.fMask |= MIIM_FTYPE;
        info.fType = MFT_SEPARATOR;
    }
    else
    {
        text = itemText(item);
        info.fMask |= MIIM_STRING;
        info.dwTypeData = text.data();
    }
    UMenu* sub = item->getSubMenu();
    auto* subPlatform = sub ? dynamic_cast<UWindowsPlatformMenu*>(sub->getPlatformMenu()) : nullptr;
    // The sub-menu needs its native menu by now; without one the item goes in as an ordinary
    // entry. A sub-menu takes precedence over a picture.
    if (subPlatform)
    {
        info.fMask |= MIIM_SUBMENU;
        info.hSubMenu = subPlatform->getHandle();
    }
    else if (hasPicture(item))
    {
        info.fMask |= MIIM_BITMAP | MIIM_DATA;
        // With this value Windows asks the window that owns the menu to measure and draw the
        // bitmap; the item data tells that window which bitmap is meant.
        info.hbmpItem = HBMMENU_CALLBACK;
        info.dwItemData = reinterpret_cast<ULONG_PTR>(item->getTarget());
    }
    // A long menu goes on in a further column: in one that breaks into
    // columns after an even share of its items, otherwise once the column
    // has passed the work area's height.
    UMenu* parent = item->getParentMenu();
    // With 17 items per column, the 18th item finds columnItems at 17 and starts the next column.
    // The other rule compares the height before this item is added.
    const bool newColumn = parent && parent->hasFlag(UMenuItem::kBreaksIntoColumns)
                               ? columnItems >= itemsPerColumn(*parent)
                               : runningHeight > metrics().workAreaHeight;
    if (newColumn)
    {
        info.fMask |= MIIM_FTYPE;
        info.fType |= MFT_MENUBARBREAK;
    }
    // TRUE makes position an index rather than a command ID. A failed insertion leaves the column
    // counters as they were.
    if (!InsertMenuItemW(menu, static_cast<UINT>(position), TRUE, &info))
        return false;
    if (newColumn)
    {
        // The item just inserted is the first of the new column, so the counters restart before it
        // is added to them.
        runningHeight = 0;
        columnItems = 0;
    }
    runningHeight += heightOf(item);
    ++columnItems;
    return true;
}

bool UWindowsPlatformMenu::removeItem(UMenuItem* item)
{
    // RemoveMenu only detaches a sub-menu and does not destroy it, so the handle held by the
    // sub-menu's own platform menu stays valid.
    if (!RemoveMenu(menu, static_cast<UINT>(item->getID()), MF_BYCOMMAND))
        return false;
    // The counters describe the column being filled, while the item may have stood in an earlier
    // one; they therefore stop at zero.
    runningHeight = std::max(runningHeight - heightOf(item), 0);
    columnItems = std::max(columnItems - 1, 0);
    return true;
}

UMenuItem* UWindowsPlatformMenu::popup(UMenu* shown, const Point& screen)
{
    // The chosen command comes back as the return value instead of as a WM_COMMAND message. Zero
    // means that nothing was chosen, so an item with the ID 0 cannot be told from a cancelled
    // menu.
    UINT flags = TPM_RETURNCMD;
    UController* controller = UController::get();
    if (controller && controller->getLastMouseButton() == 4)
        flags |= TPM_RIGHTBUTTON;
    const auto command =
        static_cast<UINT>(TrackPopupMenu(menu, flags, screen.x, screen.y, 0, getMainFrameWindow(), nullptr));
    // The click that closed the menu reaches no window.
    MSG pending{};
    while (PeekMessageW(&pending, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE))
    {
    }
    return command && shown ? shown->findItemByID(static_cast<std::int32_t>(command)) : nullptr;
}

bool UWindowsPlatformMenu::setDefaultItem(UMenuItem*, std::int32_t position)
{
    // Only the position counts. A position of -1 turns into the UINT value with which Windows
    // clears the default item.
    return SetMenuDefaultItem(menu, static_cast<UINT>(position), TRUE);
}

bool UWindowsPlatformMenu::updateItem(UMenuItem* item, std::int32_t code)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    // Must outlive the switch, as info keeps a pointer into it until the call at the end.
    std::u16string text;
    switch (code)
    {
    case kTitleChanged:
    case kMnemonicChanged:
    case kShortcutChanged:
        text = itemText(item);
        info.fMask = MIIM_STRING;
        info.dwTypeData = text.data();
        break;
    case kEnabledChanged:
    case kCheckedChanged:
        info.fMask = MIIM_STATE;
        info.fState = stateOf(item, false);
        break;
    case kHiddenChanged:
        return false; // the menu takes the item out or puts it back itself
    // Codes without a native counterpart count as handled and leave the menu untouched.
    default:
        return true;
    }
    SetMenuItemInfoW(menu, static_cast<UINT>(item->getID()), FALSE, &info);
    return true;
}

// The caller receives the new object's reference, or null when Windows could not create the menu.
IPlatformMenu* createWindowsPlatformMenu(CmObject* owner)
{
    auto* platform = new UWindowsPlatformMenu(UMenuItem::isMenuBar(owner));
    if (!platform->getHandle())
    {
        platform->release();
        return nullptr;
    }
    return platform;
}
