#include "files/useralert.h"

namespace
{
AlertFunction alertFunction = nullptr;
} // namespace

void setAlertFunction(AlertFunction function)
{
    alertFunction = function;
}

AlertFunction getAlertFunction()
{
    return alertFunction;
}

void showAlert(const ConstString& text, AlertKind kind)
{
    if (alertFunction)
        alertFunction(text, kind);
}
