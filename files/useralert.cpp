#include "files/useralert.h"

namespace
{
AlertFunction alertFunction = nullptr;
} // namespace

void setAlertFunction(AlertFunction function)
{
    alertFunction = function;
}

void showAlert(const ConstString& text)
{
    if (alertFunction)
        alertFunction(text);
}
