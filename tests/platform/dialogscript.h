#pragma once

// Input for a dialog that runs its own message loop, one step at a time.

#include "platform/win32.h"
#include "platform/win32/user32input.h"

#include <functional>
#include <string>
#include <vector>

namespace dialogscript
{

// What a user does while a dialog runs its own loop: one step per turn of
// a timer of the thread, each after the input of the step before was read.
// A dialog still open after the last step is cancelled with Escape, so that a
// failing test ends.
class Script
{
public:
    using Step = std::function<void()>;
    explicit Script(std::vector<Step> steps) : steps(std::move(steps))
    {
        current = this;
        timer = SetTimer(nullptr, 0, 1, &Script::tick);
    }
    ~Script()
    {
        KillTimer(nullptr, timer);
        current = nullptr;
    }
    bool finished() const { return next == steps.size() && !overran; }

private:
    static void tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!current)
            return;
        if (current->next < current->steps.size())
            current->steps[current->next++]();
        else
        {
            current->overran = true;
            win32::injectKey(VK_ESCAPE, true);
            win32::injectKey(VK_ESCAPE, false);
        }
    }
    static inline Script* current = nullptr;
    std::vector<Step> steps;
    std::size_t next = 0;
    bool overran = false;
    UINT_PTR timer = 0;
};

inline Script::Step key(int k)
{
    return [k]
    {
        win32::injectKey(k, true);
        win32::injectKey(k, false);
    };
}

// Shift held across a step of its own, so that the key after it is read with Shift down.
inline Script::Step shift(bool down)
{
    return [down] { win32::injectKey(VK_SHIFT, down); };
}

inline Script::Step type(std::u16string text)
{
    return [text] { win32::injectText(text); };
}

} // namespace dialogscript
