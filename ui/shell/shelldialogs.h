#pragma once

// ShellDialogs: alerts and modal windows, which the shell's window layer
// provides. The main-thread relay runs them for other threads through this
// seam. Until the window layer installs itself an alert answers 0 (ended
// without a button) and a modal run returns at once.
//
// Threads: install before other threads run; the calls come on the main
// thread.

#include "base/cmobject.h"

#include <cstdint>

class ShellDialogs
{
public:
    // Kind 0 warning, 1 question. Null button texts: the default first
    // button, no second or third. notAgain receives the state of the "not
    // again" check box when given. The number of the button chosen (1, 2 or
    // 3), 0 when the alert ended otherwise.
    virtual std::int32_t runAlert(const char16_t* text, std::int32_t kind, const char16_t* firstButton,
                                  const char16_t* secondButton, const char16_t* thirdButton,
                                  bool* notAgain) = 0;
    // Runs the window modally until it closes.
    virtual void runModal(CmObject* window) = 0;

    // The installed dialogs, or null.
    static ShellDialogs* get();
    // Not owned; null removes them.
    static void install(ShellDialogs* dialogs);

protected:
    ~ShellDialogs() = default;
};
