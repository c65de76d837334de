#pragma once

// UEventHandler: the application-wide event hook. Each input operation is
// passed to every registered listener in the order they were added, all of
// them called; those with an answer answer true when at least one listener
// did. The application makes the one instance at construction and deletes
// it at destruction; windows and the controller ask get() (null outside
// the application's life). No part of the program registers a listener by
// itself.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "ui/shell/ieventlistener.h"

#include <vector>

class UEventHandler : public CmObject, public IEventListener
{
public:
    DECLARE_CLASS_NAMES(UEventHandler, CmObject)

    // The instance becomes the one get() answers; its destruction clears it.
    UEventHandler();
    UEventHandler(const UEventHandler&) = delete;
    UEventHandler& operator=(const UEventHandler&) = delete;
    ~UEventHandler() override;

    static UEventHandler* get();

    // Listeners are not counted; a listener removes itself before it goes.
    void addListener(IEventListener* listener);
    void removeListener(IEventListener* listener);

    bool mouseDown(UWindow* window, const Point& point) override;
    bool mouseUp(UWindow* window, std::int32_t button) override;
    bool mouseMoved(UWindow* window) override;
    bool keyDown(const UKeyCode& key) override;
    bool keyUp(const UKeyCode& key) override;
    void mouseOverChecked(UWindow* window) override;
    void windowSized(UWindow* window) override;

private:
    std::vector<IEventListener*> listeners;
};
