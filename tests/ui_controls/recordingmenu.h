#pragma once

// RecordingMenu: a menu for tests that records the items controls add
// through the context menu seam (contextmenuitems.h), as "title/tag" texts
// with "/on" for a checked item. While a RecordingMenus lives the seam
// adds to recording menus.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "ui/controls/contextmenuitems.h"

#include <string>
#include <vector>

class RecordingMenu : public CmObject
{
public:
    std::vector<std::string> items;
};

class RecordingMenus
{
public:
    RecordingMenus() { ContextMenuItems::install(add, count); }
    ~RecordingMenus() { ContextMenuItems::install(nullptr, nullptr); }
    RecordingMenus(const RecordingMenus&) = delete;
    RecordingMenus& operator=(const RecordingMenus&) = delete;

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
};
