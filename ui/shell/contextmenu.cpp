/*
 * Builds a popup menu by carrying one message object from a view up through its parents, then
 * shows what they added. The menu made for that walk belongs to this code, which releases it on
 * every way out, while popupMenuAtMouse leaves its caller's menu unreleased. Both routes tidy the
 * menu before counting its items, and neither pops up an empty one.
 */
#include "ui/shell/contextmenu.h"

#include "base/fmessage.h"
#include "base/upoint.h"
#include "files/languagetable.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umenu.h"
#include "ui/shell/uwindow.h"

namespace
{
UWindow* windowOf(UView* view)
{
    // Null for a null view, and also when the view's window is not a UWindow.
    return view ? dynamic_cast<UWindow*>(view->getWindow()) : nullptr;
}

Point mousePosition()
{
    Point where;
    if (UDesktop* desktop = UDesktop::get())
        desktop->getMousePosition(where);
    return where;
}

void activate(UWindow* window)
{
    if (window && !window->isActiveWindow())
        window->toFront();
}
} // namespace

bool showContextMenu(UView* view, bool atMouse)
{
    // Context menus show no mnemonics in Japanese, Chinese and Korean.
    const bool asian = LanguageTable::isAsian(LanguageTable::instance().uiLanguageIndex());
    auto* menu = new UMenu(nullptr, asian ? UMenuItem::kMnemonicFixed : 0, nullptr);
    UWindow* window = windowOf(view);
    Point screen;
    if (atMouse)
    {
        screen = mousePosition();
        activate(window);
    }
    else if (view)
        view->localToScreen(screen);

    bool handled = false;
    if (view)
    {
        auto* message = new FMessage("ContextMenu");
        message->setObject("Menu", menu, false);
        message->setObject("BaseView", view, false);
        message->setObject("Window", window, false);
        // The item count just after the last separator. If the first view adds two items, 2 > 0
        // puts in a separator and the count becomes 3; a parent that adds nothing leaves 3 > 3
        // false, so no second separator follows.
        std::int32_t countAtSeparator = 0;
        for (UView* asked = view; asked; asked = asked->getParent())
        {
            if (menu->countItems() > countAtSeparator)
            {
                menu->addItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
                countAtSeparator = menu->countItems();
            }
            // screenToLocal changes its point in place, so each view starts again from the screen
            // position.
            Point where = screen;
            asked->screenToLocal(where);
            message->setObject("Where", new UPoint(where.x, where.y), true);
            const std::int32_t answer = asked->receiveMessage(message);
            if (answer == -1)
            {
                message->release();
                menu->release();
                return false;
            }
            if (answer == 1)
            {
                handled = true;
                break;
            }
        }
        message->release();
    }
    menu->tidy();
    bool shown = false;
    if (menu->countItems() > 0)
    {
        std::int32_t tag = 0;
        // The result and the tag are dropped: true means that the menu was shown, not that an item
        // was chosen.
        static_cast<void>(menu->popup(screen, -1, &tag, UMenu::kNoDefaultTag));
        shown = true;
    }
    menu->release();
    return shown || handled;
}

bool popupMenuAtMouse(UMenu* menu, UView* view)
{
    if (!menu)
        return false;
    const Point screen = mousePosition();
    activate(windowOf(view));
    menu->tidy();
    if (menu->countItems() == 0)
        return false;
    std::int32_t tag = 0;
    static_cast<void>(menu->popup(screen, -1, &tag, UMenu::kNoDefaultTag));
    return true;
}
