#pragma once

// ActionTargets: the list of targets a GAction carries, in order. The list
// keeps pointers only: the action adds and releases the references.
//
// Most actions carry a single target. It is held inside the list itself, so
// an undo or redo step finds it in the action's own memory instead of in a
// block of its own (one cache miss less per step through a long history,
// and no heap block per action); a second target moves the list to the heap.
//
// Threads: as its action (main thread only).

#include <cstddef>
#include <cstdint>
#include <vector>

class IAction;

class ActionTargets
{
public:
    ActionTargets() = default;
    ActionTargets(const ActionTargets& other);
    ActionTargets& operator=(const ActionTargets& other);
    ~ActionTargets();

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    IAction* const* begin() const { return data(); }
    IAction* const* end() const { return data() + count; }
    // The index must lie inside the list.
    IAction*& operator[](std::size_t index) { return data()[index]; }
    IAction* operator[](std::size_t index) const { return data()[index]; }

    // The one target held inside the list itself; null when there is none
    // or the list lies on the heap. An undo or redo step asks this first.
    IAction* inlineSingle() const { return capacity == 1 ? single : nullptr; }

    void push_back(IAction* target);
    void append(const ActionTargets& other);
    // Keeps the first n (n at most the size).
    void truncate(std::size_t n);
    void assign(const std::vector<IAction*>& targets);
    void clear();

private:
    IAction** data() { return capacity > 1 ? heap : &single; }
    IAction* const* data() const { return capacity > 1 ? heap : &single; }
    // Room for at least n; the entries stay.
    void reserve(std::size_t n);

    union
    {
        IAction* single = nullptr; // while capacity is 1
        IAction** heap;            // once it is more
    };
    std::uint32_t count = 0;
    std::uint32_t capacity = 1;
};
