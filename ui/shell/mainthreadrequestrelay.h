#pragma once

// MainThreadRequestRelay: runs an alert or a modal window on the main thread
// for another thread and makes that thread wait for the outcome. The worker
// posts the request through the messenger to a relay of its own; the main
// thread's idle delivery runs it (through ShellDialogs), stores the result
// and signals the relay's event. Requests from several threads are run in
// the order they were posted, each worker waking on its own relay.
//
// Called on the main thread, the functions run the request at once: waiting
// there for the idle delivery would never end. Without a messenger nothing
// could deliver the request, so the worker does not wait: the alert answers 0.
//
// Threads: the functions from any thread; receiveMessage on the main thread.

#include "base/cmobject.h"
#include "base/fsyncevent.h"

#include <cstdint>

class MainThreadRequestRelay : public CmObject
{
public:
    MainThreadRequestRelay();
    MainThreadRequestRelay(const MainThreadRequestRelay&) = delete;
    MainThreadRequestRelay& operator=(const MainThreadRequestRelay&) = delete;

    // Lives on the requesting thread's stack: counting does nothing.
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }

    // "alert" (object "params") and "runModal" (object "dlg") are run and
    // answered 1, then the waiting thread is released; other messages 0.
    std::int32_t receiveMessage(FMessage* message) override;

    // Waits for the request, then answers the result it left.
    std::int32_t waitForResult();

private:
    FSyncEvent completed;
    std::int32_t result = 0;
};

// An alert of the kind (UAlertController's kinds: a warning unless told
// otherwise) with the text and the buttons (null: the default first button,
// no second or third); the number of the button chosen, 0 when it ended
// otherwise.
std::int32_t runAlertFromThread(const char16_t* text, const char16_t* firstButton = nullptr,
                                const char16_t* secondButton = nullptr, const char16_t* thirdButton = nullptr,
                                std::int32_t kind = 0);
// A question alert with the "not again" check box, whose state lands in
// notAgain.
std::int32_t runAlertFromThreadWithNotAgain(const char16_t* text, const char16_t* firstButton,
                                            const char16_t* secondButton, const char16_t* thirdButton,
                                            bool* notAgain);
// Runs the window modally on the main thread; returns when it closed. Null
// returns at once.
void runModalFromThread(CmObject* window);
