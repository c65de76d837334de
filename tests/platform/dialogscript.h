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
// A dialog still open after the last step is ended by the script: with
// Escape, unless the test gives its own way (a test whose keyboard may be
// with another window than the dialog's), so that a failing test ends. A
// step made by waitFor holds the script until what it waits for is there;
// one that gives up ends the script, unfinished, and says why.
class Script
{
public:
    using Step = std::function<void()>;
    // Ends the dialog the steps left open; called at each turn until the
    // dialog has ended.
    using End = std::function<void()>;
    explicit Script(std::vector<Step> steps, End end = {}) : steps(std::move(steps)), end(std::move(end))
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
    // Whether the script had to end the dialog itself (after the last
    // step, or giving up): the dialog did not end of what the steps did.
    bool endedTheDialog() const { return overran || gaveUp; }
    // Why the script ended the dialog itself; empty when it did not.
    const std::string& why() const { return reason; }

    // From inside a step: run this step again at the next turn, or give up
    // waiting: the steps after it are skipped (they would act on what never
    // came), the dialog is ended and the script counts as not finished.
    static void again() { current->repeat = true; }
    static void giveUp(const std::string& why = {})
    {
        current->gaveUp = true;
        current->next = current->steps.size();
        current->tell(why.empty() ? "a step gave up" : why);
    }
    // Adds to why the script ended the dialog (from a step or the end given).
    static void tell(const std::string& why)
    {
        if (!current->reason.empty())
            current->reason += "; ";
        current->reason += why;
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
            if (!current->overran && !current->gaveUp)
                current->tell("the dialog was still open after the last step");
            current->overran = true;
            if (current->end)
                current->end();
            else
            {
                win32::injectKey(VK_ESCAPE, true);
                win32::injectKey(VK_ESCAPE, false);
            }
        }
    }
    static inline Script* current = nullptr;
    std::vector<Step> steps;
    End end;
    std::size_t next = 0;
    bool overran = false;
    bool repeat = false;
    bool gaveUp = false;
    std::string reason;
    UINT_PTR timer = 0;
};

// How long a step waits at most for what a peer does (a state of the
// program, the display, a window manager, a process the step started): a
// test whose peer never gets there ends, and fails.
inline constexpr std::chrono::minutes kStepBound{1};

// Holds the script until ready answers true; after kStepBound it gives up,
// saying what it waited for (describe, asked then: the state it found).
inline Script::Step waitFor(std::function<bool()> ready, std::function<std::string()> describe = {})
{
    auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    return [ready, describe, since]
    {
        if (ready())
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!*since)
            *since = now;
        if (now - **since > kStepBound)
            Script::giveUp("gave up waiting for " + (describe ? describe() : std::string("a step's state")));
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
