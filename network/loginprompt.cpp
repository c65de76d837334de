/*
 * Holds the prompt function in an atomic pointer; with none installed a prompt answers false and
 * leaves name and password untouched.
 */
#include "network/loginprompt.h"

#include <atomic>

namespace
{
std::atomic<LoginPromptFunction> installed{nullptr};
} // namespace

void setLoginPrompt(LoginPromptFunction function)
{
    installed.store(function);
}

bool showLoginPrompt(const ConstString& title, const ConstString& message, String& name, String& password)
{
    LoginPromptFunction function = installed.load();
    return function && function(title, message, name, password);
}
