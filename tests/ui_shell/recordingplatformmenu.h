#pragma once

// A platform menu for tests: it keeps the items it is given in order,
// records the changes it is told of, and chooses in popup what the test's
// choice function answers. Installed as the platform menu factory while a
// PlatformMenuScope lives.

#include "base/fstring.h"
#include "platform/win32/wintypes.h"
#include "ui/shell/iplatformmenu.h"
#include "ui/shell/platformmenufactory.h"
#include "ui/shell/umenu.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

inline std::u16string text(const String& s)
{
    return s.text16();
}

// A platform menu that keeps the items it is given in order and records the
// changes it is told of.
class RecordingPlatformMenu : public IPlatformMenu
{
public:
    static inline std::vector<RecordingPlatformMenu*> live;
    // What popup chooses; null: nothing.
    static inline std::function<UMenuItem*(UMenu*)> choice;

    explicit RecordingPlatformMenu(CmObject* owner) : owner(owner) { live.push_back(this); }
    ~RecordingPlatformMenu() override { std::erase(live, this); }

    // The platform menu of a menu, or the platform bar of a menu bar.
    static RecordingPlatformMenu* of(const CmObject* owner)
    {
        for (RecordingPlatformMenu* platform : live)
            if (platform->owner == owner)
                return platform;
        return nullptr;
    }

    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return ++count; }
    std::uint32_t release() override
    {
        if (--count == 0)
        {
            delete this;
            return 0;
        }
        return count;
    }
    bool attach(UWindow* window) override
    {
        attachedTo.push_back(window);
        return true;
    }
    bool detach(UWindow*) override
    {
        ++detaches;
        return true;
    }
    std::int32_t redraw(UWindow*) override { return ++redraws; }
    void refresh() override { ++refreshes; }
    bool ownsHandle(HMENU) override { return false; }
    bool insertItem(UMenuItem* item, std::int32_t position) override
    {
        shown.insert(shown.begin() + position, item);
        return true;
    }
    bool removeItem(UMenuItem* item) override
    {
        std::erase(shown, item);
        return true;
    }
    UMenuItem* popup(UMenu* popped, const Point& screen) override
    {
        poppedAt = screen;
        return choice ? choice(popped) : nullptr;
    }
    bool setDefaultItem(UMenuItem* item, std::int32_t) override
    {
        defaults.push_back(item);
        return true;
    }
    bool updateItem(UMenuItem* item, std::int32_t code) override
    {
        updates.emplace_back(item, code);
        return code != kHiddenChanged;
    }

    std::vector<std::u16string> titles() const
    {
        std::vector<std::u16string> out;
        for (UMenuItem* item : shown)
            out.push_back(text(item->getTitle()));
        return out;
    }

    CmObject* owner;
    std::uint32_t count = 1;
    std::vector<UWindow*> attachedTo;
    int detaches = 0;
    int redraws = 0;
    std::vector<UMenuItem*> shown;
    std::vector<std::pair<UMenuItem*, std::int32_t>> updates;
    std::vector<UMenuItem*> defaults;
    Point poppedAt;
    int refreshes = 0;
};

class PlatformMenuScope
{
public:
    PlatformMenuScope()
        : previous(setPlatformMenuFactory([](CmObject* owner) -> IPlatformMenu*
                                          { return new RecordingPlatformMenu(owner); }))
    {
    }
    ~PlatformMenuScope()
    {
        RecordingPlatformMenu::choice = nullptr;
        setPlatformMenuFactory(previous);
    }
    PlatformMenuScope(const PlatformMenuScope&) = delete;
    PlatformMenuScope& operator=(const PlatformMenuScope&) = delete;

private:
    PlatformMenuFactory previous;
};
