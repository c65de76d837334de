#pragma once

// WaitCursor: a scope in which the desktop's wait cursor is shown (or
// hidden, as alerts want it) whatever it was before; the state before comes
// back when the scope ends. Only the main thread touches the cursor: made on
// another thread the scope does nothing.
//
// Threads: any; acts on the main thread only.

class UDesktop;

class WaitCursor
{
public:
    explicit WaitCursor(bool shown);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    UDesktop* desktop; // null off the main thread or without a desktop
    bool wanted;
    bool before = false;
};
