/*
 * Stores the target pointers in one inline slot while capacity is 1 and in a heap array above
 * that. The two share a union, so capacity alone tells which is valid and must change together
 * with it. Code that adds entries calls reserve first.
 */
#include "editing/commands/actiontargets.h"

#include <algorithm>

ActionTargets::ActionTargets(const ActionTargets& other)
{
    append(other);
}

ActionTargets& ActionTargets::operator=(const ActionTargets& other)
{
    if (this != &other)
    {
        count = 0;
        append(other);
    }
    return *this;
}

ActionTargets::~ActionTargets()
{
    if (capacity > 1)
        delete[] heap;
}

void ActionTargets::reserve(std::size_t n)
{
    if (n <= capacity)
        return;
    const std::size_t room = std::max<std::size_t>(n, 2 * static_cast<std::size_t>(capacity));
    auto* block = new IAction*[room];
    // The entries are copied before heap is set, because that write overwrites the inline slot.
    std::copy(begin(), end(), block);
    if (capacity > 1)
        delete[] heap;
    heap = block;
    capacity = static_cast<std::uint32_t>(room);
}

void ActionTargets::push_back(IAction* target)
{
    reserve(count + 1u);
    data()[count++] = target;
}

void ActionTargets::append(const ActionTargets& other)
{
    // Counted first: other may be this list.
    const std::size_t added = other.count;
    reserve(count + added);
    // Both data() calls come after reserve, so appending the list to itself reads from the new
    // block.
    std::copy(other.data(), other.data() + added, data() + count);
    count += static_cast<std::uint32_t>(added);
}

void ActionTargets::truncate(std::size_t n)
{
    if (n < count)
        count = static_cast<std::uint32_t>(n);
}

void ActionTargets::assign(const std::vector<IAction*>& targets)
{
    count = 0;
    reserve(targets.size());
    std::copy(targets.begin(), targets.end(), data());
    count = static_cast<std::uint32_t>(targets.size());
}

void ActionTargets::clear()
{
    if (capacity > 1)
        delete[] heap;
    single = nullptr;
    count = 0;
    capacity = 1;
}
