#pragma once

// The login prompt, a modal dialog of the application shell that asks for a
// user name and a password. The shell installs the function that shows it;
// until it does, every prompt counts as cancelled. The prompt runs on the
// main thread only.

#include "base/fstring.h"

// name and password come prefilled and return what was typed. True when the
// user confirmed.
using LoginPromptFunction = bool (*)(const ConstString& title, const ConstString& message, String& name,
                                     String& password);

// Null removes the function. Set before other threads run.
void setLoginPrompt(LoginPromptFunction function);
[[nodiscard]] bool showLoginPrompt(const ConstString& title, const ConstString& message, String& name,
                                   String& password);
