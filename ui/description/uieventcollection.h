#pragma once

// UIEventCollection: the handlers of the views of templates, keyed by view,
// six per view in event order: pointer over (0), out (1), down (2), up (3),
// switched on (4), off (5). The template builder installs them, switches
// fire their on and off events, and a view that goes removes its entry.
// UIEventEntry keeps one view's handlers and the one that runs.
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>

class UIEventHandler;
class UView;

class UIEventEntry
{
public:
    static constexpr std::int32_t kEventCount = 6;

    UIEventEntry() = default;
    ~UIEventEntry();
    UIEventEntry(const UIEventEntry&) = delete;
    UIEventEntry& operator=(const UIEventEntry&) = delete;

    // Replaces the handler of an event, taking over the caller's reference.
    void setHandler(std::int32_t event, UIEventHandler* handler);
    // Borrowed; null for an event without a handler or out of range.
    [[nodiscard]] UIEventHandler* getHandler(std::int32_t event) const;
    // Starts the event's handler, stopping the running one at once; an
    // event without a handler (or -1) lets the running one end at its next
    // step. True always.
    bool fire(std::int32_t event);
    [[nodiscard]] UIEventHandler* getRunning() const { return running; }
    void handlerFinished(UIEventHandler* handler);

private:
    UIEventHandler* handlers[kEventCount] = {};
    UIEventHandler* running = nullptr; // one of the handlers, not counted
};

class UIEventCollection
{
public:
    [[nodiscard]] static UIEventCollection& instance();
    // Views that go after the collection (at exit) have nothing to remove.
    ~UIEventCollection();

    // Takes over the caller's reference; false (the handler released) for
    // an event out of range.
    bool setHandler(UView* view, std::int32_t event, UIEventHandler* handler);
    // False when the view has no entry.
    bool fire(UView* view, std::int32_t event);
    // Called when a view goes: its handlers are released.
    void removeView(UView* view);
    [[nodiscard]] bool hasEntry(UView* view) const;
    [[nodiscard]] UIEventHandler* getHandler(UView* view, std::int32_t event) const;

private:
    std::map<UView*, std::unique_ptr<UIEventEntry>> entries;
};
