#pragma once

// Alerts for the user from code below the user interface (errors of a
// translation document, a finished upload, for instance). The application
// shell installs the function that shows them; until it does, alerts go
// nowhere.

#include "base/conststring.h"

#include <cstdint>

// What the alert tells, which chooses its icon (the numbers are the shell's
// alert kinds).
enum class AlertKind : std::int32_t
{
    Warning = 0,     // something went wrong
    Information = 2, // something went as asked (a finished upload)
};

using AlertFunction = void (*)(const ConstString& text, AlertKind kind);

// Null removes the function. Set before other threads run.
void setAlertFunction(AlertFunction function);
// The function installed, or null.
AlertFunction getAlertFunction();
void showAlert(const ConstString& text, AlertKind kind = AlertKind::Warning);
