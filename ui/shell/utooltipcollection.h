#pragma once

// UToolTipCollection: the one object that follows the mouse for tool tips.
// On every mouse move over the active window (when tips are enabled) the
// window hands it the point; it finds the front-most view there that has a
// tip (findTipView), shows that tip in the window's native tool-tip control
// (IPlatformWindow::addToolTip: the platform shows it after its delay and
// hides it on a click) and tells its listeners. The tip goes when the mouse
// leaves the window, when the view under the mouse has no tip, and when the
// tip's view is hidden, detached or destroyed (forgetView, through the
// desktop).
//
// The native tip shows one line: line breaks become commas there, while
// listeners get the view and read its tip unchanged.
//
// The current view is not counted (the desktop tells the collection when it
// goes); the platform window the tip was added to is, so that the tip is
// taken away there even when its view already left that window.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "base/point.h"

#include <cstdint>
#include <vector>

class IPlatformWindow;
class IToolTipListener;
class UView;

// The program-wide switch of tool tips (on at start): off, windows stop
// handing mouse moves to the collection; a tip already shown stays until
// the mouse leaves its window.
[[nodiscard]] bool areToolTipsEnabled();
void setToolTipsEnabled(bool enabled);

// The front-most view under the point (root view coordinates) below the
// root view that has a tip, or null.
[[nodiscard]] UView* findTipView(UView* rootView, const Point& point);

// The tip of the view at a point of the root view's coordinates; empty
// without a view.
void getTipText(UView* rootView, const Point& point, UView* tipView, String& out);

class UToolTipCollection : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UToolTipCollection, CmObject)

    // Flags: show tips in the native tool-tip control, tell the listeners.
    static constexpr std::int32_t kShowNative = 0x1;
    static constexpr std::int32_t kNotifyListeners = 0x2;

    UToolTipCollection() = default;
    ~UToolTipCollection() override;
    UToolTipCollection(const UToolTipCollection&) = delete;
    UToolTipCollection& operator=(const UToolTipCollection&) = delete;

    // The one collection of the program.
    static UToolTipCollection& get();

    // A mouse move to point (the root view's coordinates) over the root
    // view, a window. Nothing changes while the view under the mouse is the
    // field being edited. True.
    bool update(UView* rootView, const Point& point);
    // Takes the current tip away. True.
    bool hide();
    // Hides the tip when it belongs to the view (or a view inside it) and
    // has the listeners let go of the view.
    void forgetView(UView* view);

    // Not owned; a listener is added once.
    void addListener(IToolTipListener* listener);
    void removeListener(IToolTipListener* listener);

    std::int32_t getFlags() const { return flags; }
    void setFlags(std::int32_t newFlags) { flags = newFlags; }
    UView* getCurrentView() const { return currentView; }
    const String& getCurrentText() const { return currentText; }

private:
    void releaseShownIn();

    UView* currentView = nullptr;
    FString currentText;
    std::int32_t flags = kShowNative | kNotifyListeners;
    std::vector<IToolTipListener*> listeners;
    // Counted; the platform window holding the native tip, or null.
    IPlatformWindow* shownIn = nullptr;
};
