#pragma once

// UIEventCollection: the handlers of the views of templates, keyed by view,
// six per view in event order: pointer over (0), out (1), down (2), up (3),
// switched on (4), off (5). The template builder installs them, switches
// fire their on and off events, and a view that goes removes its entry.
// UIEventEntry keeps one view's handlers and the one that runs.
//
// The pointer events (0 to 3) fire only while the tracking switch is on:
// windows then pass pointer movement, presses and releases to trackMouse,
// onMouseDown and onMouseUp before their own handling. The switch is off
// unless a skin that uses pointer events turns it on (setTracking); while a
// modal window is open (the shell answers which, setModalRootHook), only
// that window's pointer events count.
// Main thread only.

#include "base/point.h"

#include <cstdint>
#include <map>
#include <memory>

class UIEventHandler;
class URootView;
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

    // ---- Pointer events ----
    void setTracking(bool on) { tracking = on; }
    [[nodiscard]] bool isTracking() const { return tracking; }
    // The window of the open modal dialog, null when none is open.
    using ModalRootHook = URootView* (*)();
    static void setModalRootHook(ModalRootHook hook);

    // The pointer moved over the view (point in its coordinates): the view
    // under it that was not hovered before hears "onMouseover", the one
    // hovered before "onMouseout".
    void trackMouse(UView* view, const Point& point);
    // A press or release in the window (point in its coordinates) starts
    // "onMousedown" or "onMouseup" of the entry under the point.
    void onMouseDown(URootView* window, const Point& point);
    void onMouseUp(URootView* window, const Point& point);
    // The entry of the deepest visible sub-view of the view under the
    // point (the view's coordinates) that has one; null when none.
    [[nodiscard]] UIEventEntry* findEntryAt(UView* view, const Point& point) const;
    [[nodiscard]] UView* getHoveredView() const { return hoveredView; }

private:
    [[nodiscard]] UIEventEntry* findEntry(UView* view) const;
    void onMouseButton(URootView* window, const Point& point, std::int32_t event);

    std::map<UView*, std::unique_ptr<UIEventEntry>> entries;
    UView* hoveredView = nullptr; // not counted
    UIEventEntry* hoveredEntry = nullptr;
    bool tracking = false;
};
