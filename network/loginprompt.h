#pragma once

// The login prompt that asks for a user name and a password (the HTTP
// client's answer to a Basic challenge). The dialog belongs to the
// application shell, which this library does not link: a program that has
// both installs the function that shows it (askLogin of the shell's prompts
// fits). Until one is installed every prompt counts as cancelled; nothing in
// Quellflash installs one, since it does not link this library. The prompt
// runs on the main thread only.

#include "base/fstring.h"

// name and password come prefilled and return what was typed. True when the
// user confirmed.
using LoginPromptFunction = bool (*)(const ConstString& title, const ConstString& message, String& name,
                                     String& password);

// Null removes the function. Set before other threads run.
void setLoginPrompt(LoginPromptFunction function);
[[nodiscard]] bool showLoginPrompt(const ConstString& title, const ConstString& message, String& name,
                                   String& password);
