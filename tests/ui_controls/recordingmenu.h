#pragma once

// RecordingMenu: a menu for tests that records the items controls add
// through the context menu seam (contextmenuitems.h), as "title/tag" texts
// with "/on" for a checked item, and a sub-menu as "title>" followed by
// its own menu. While a RecordingMenus lives the seam adds to recording
// menus, makes them, and notes the menu it is asked to pop up instead of
// showing it.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "ui/controls/contextmenuitems.h"

#include <string>
#include <vector>

class RecordingMenu : public CmObject
{
public:
    explicit RecordingMenu(std::string title = {}) : title(std::move(title)) {}
    ~RecordingMenu() override
    {
        for (RecordingMenu* sub : subMenus)
            sub->release();
    }
    RecordingMenu(const RecordingMenu&) = delete;
    RecordingMenu& operator=(const RecordingMenu&) = delete;

    std::string title;
    std::vector<std::string> items;
    std::vector<RecordingMenu*> subMenus; // counted
};

class RecordingMenus
{
public:
    RecordingMenus()
    {
        ContextMenuItems::Functions functions;
        functions.addItem = add;
        functions.countItems = count;
        functions.newMenu = make;
        functions.addSubMenu = addSub;
        functions.popupMenu = popup;
        ContextMenuItems::install(functions);
    }
    ~RecordingMenus()
    {
        ContextMenuItems::install({});
        forget();
    }
    RecordingMenus(const RecordingMenus&) = delete;
    RecordingMenus& operator=(const RecordingMenus&) = delete;

    // The menu last popped up (counted until the next one), where, and by
    // which view.
    static inline RecordingMenu* popped = nullptr;
    static inline Point poppedAt;
    static inline UView* poppedBy = nullptr;
    static void forget()
    {
        if (popped)
            popped->release();
        popped = nullptr;
        poppedBy = nullptr;
    }

private:
    static bool add(CmObject* menu, const char16_t* title, std::int32_t tag, CmObject*, bool checked)
    {
        auto* recording = dynamic_cast<RecordingMenu*>(menu);
        if (!recording)
            return false;
        recording->items.push_back(std::string(String(title).text8()) + "/" + std::to_string(tag) +
                                   (checked ? "/on" : ""));
        return true;
    }
    static std::int32_t count(CmObject* menu)
    {
        auto* recording = dynamic_cast<RecordingMenu*>(menu);
        return recording ? static_cast<std::int32_t>(recording->items.size()) : 0;
    }
    static CmObject* make(const char16_t* title) { return new RecordingMenu(String(title).text8()); }
    static bool addSub(CmObject* menu, CmObject* sub)
    {
        auto* recording = dynamic_cast<RecordingMenu*>(menu);
        auto* subMenu = dynamic_cast<RecordingMenu*>(sub);
        if (!recording || !subMenu)
        {
            sub->release();
            return false;
        }
        recording->items.push_back(subMenu->title + ">");
        recording->subMenus.push_back(subMenu);
        return true;
    }
    static bool popup(CmObject* menu, UView* view, const Point& where)
    {
        auto* recording = dynamic_cast<RecordingMenu*>(menu);
        if (!recording)
            return false;
        forget();
        recording->addRef();
        popped = recording;
        poppedAt = where;
        poppedBy = view;
        return true;
    }
};
