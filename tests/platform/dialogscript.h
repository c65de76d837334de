#pragma once

// Input for a dialog that runs its own message loop, one step at a time.

#include "platform/win32.h"
#include "platform/win32/user32input.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dialogscript
{

// What a user does while a dialog runs its own loop: one step per turn of
// a timer of the thread, each after the input of the step before was read.
// A dialog still open after the last step is cancelled with Escape, so that a
// failing test ends. A step made by waitFor holds the script until what it
// waits for is there; one that gives up ends the script, unfinished.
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
    bool finished() const { return next == steps.size() && !overran && !gaveUp; }
    // Whether the script had to end the dialog itself (Escape after the
    // last step, or giving up): the dialog did not end of what the steps did.
    bool endedTheDialog() const { return overran || gaveUp; }

    // From inside a step: run this step again at the next turn, or give up
    // waiting: the steps after it are skipped (they would act on what never
    // came), the dialog is cancelled and the script counts as not finished.
    static void again() { current->repeat = true; }
    static void giveUp()
    {
        current->gaveUp = true;
        current->next = current->steps.size();
    }

private:
    static void tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!current)
            return;
        if (current->next < current->steps.size())
        {
            Script* script = current;
            script->steps[script->next++]();
            if (script->repeat)
            {
                script->repeat = false;
                --script->next;
            }
        }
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
    bool repeat = false;
    bool gaveUp = false;
    UINT_PTR timer = 0;
};

// Holds the script until ready answers true; after a minute it gives up, so
// that a test whose program never gets there ends (and fails).
inline Script::Step waitFor(std::function<bool()> ready)
{
    auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    return [ready, since]
    {
        if (ready())
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!*since)
            *since = now;
        if (now - **since > std::chrono::minutes(1))
            Script::giveUp();
        else
            Script::again();
    };
}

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
