#pragma once

// Alerts for the user from code below the user interface (errors of a
// translation document, a finished upload, for instance), and questions
// with two answers (may a file be replaced?). The application shell
// installs the functions that show them; until it does, alerts go nowhere
// and questions are answered with the second answer.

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

// Shows the text with two buttons and waits; true when the user chose the
// first.
using QuestionFunction = bool (*)(const ConstString& text, const char16_t* firstButton,
                                  const char16_t* secondButton);

// Null removes the function. Set before other threads run.
void setQuestionFunction(QuestionFunction function);
QuestionFunction getQuestionFunction();
// False when the user chose the second answer or no one can be asked.
[[nodiscard]] bool askUser(const ConstString& text, const char16_t* firstButton, const char16_t* secondButton);
