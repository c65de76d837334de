#pragma once

// Alerts for the user from code below the user interface (errors of a
// translation document, for instance). The application shell installs the
// function that shows them; until it does, alerts go nowhere.

#include "base/conststring.h"

using AlertFunction = void (*)(const ConstString& text);

// Null removes the function. Set before other threads run.
void setAlertFunction(AlertFunction function);
// The function installed, or null.
AlertFunction getAlertFunction();
void showAlert(const ConstString& text);
