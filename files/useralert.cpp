/*
 * Holds one plain function pointer for alerts and one for questions, and forwards each call
 * straight to the installed function on the caller's thread.
 */
#include "files/useralert.h"

namespace
{
AlertFunction alertFunction = nullptr;
QuestionFunction questionFunction = nullptr;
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

void setQuestionFunction(QuestionFunction function)
{
    questionFunction = function;
}

QuestionFunction getQuestionFunction()
{
    return questionFunction;
}

bool askUser(const ConstString& text, const char16_t* firstButton, const char16_t* secondButton)
{
    // The null test comes first, so without a function the answer is false.
    return questionFunction && questionFunction(text, firstButton, secondButton);
}
