#pragma once

// LockScope: holds a lock for the length of a scope. Works with any lock that
// has lock() and unlock() operations.

template <class Lock> class LockScope
{
public:
    explicit LockScope(Lock& lock) : heldLock(lock) { heldLock.lock(); }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;
    ~LockScope() { heldLock.unlock(); }

private:
    Lock& heldLock;
};
