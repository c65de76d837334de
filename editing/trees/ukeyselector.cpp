/*
 * Finds list entries by typed text. Each usable key makes one pass over the source, looking for a
 * name that begins with the prefix plus the new character, and the prefix grows only on a hit. The
 * first hit also registers the selector for idle turns, and dropPrefix undoes that.
 */
#include "editing/trees/ukeyselector.h"

#include "base/fmessage.h"
#include "platform/win32.h"
#include "ui/shell/ucontroller.h"
#include "ui/values/ukeycode.h"

#include <cwctype>

namespace
{
// The lower-cased character reduced to 8 bits: its low byte, as the names
// are compared in the 8-bit code page.
char lower8(char16_t c)
{
    return static_cast<char>(static_cast<unsigned char>(std::towlower(static_cast<wint_t>(c)) & 0xFF));
}
} // namespace

UKeySelector::UKeySelector(IKeySelectionSource* source) : source(source) {}

// Listening stays false because the copy was never registered. A prefix it inherits can still run
// out through the time check in handleKey.
UKeySelector::UKeySelector(const UKeySelector& other)
    : CmObject(other), source(other.source), prefix(other.prefix), lastKeyTime(other.lastKeyTime),
      active(other.active)
{
}

UKeySelector::~UKeySelector()
{
    dropPrefix();
}

std::uint32_t UKeySelector::now() const
{
    return GetTickCount();
}

void UKeySelector::dropPrefix()
{
    if (listening)
        if (UController* controller = UController::get())
            controller->removeIdleListener(this);
    listening = false;
    active = false;
    prefix.clear();
}

bool UKeySelector::matches(const String& name, char typed) const
{
    const std::int32_t n = static_cast<std::int32_t>(prefix.size());
    // The name must be longer than the prefix: after "ab", typing "c" needs at least three
    // characters.
    if (name.length() <= n || lower8(name.getChar16(n)) != typed)
        return false;
    for (std::int32_t i = 0; i < n; ++i)
        if (lower8(name.getChar16(i)) != prefix[static_cast<std::size_t>(i)])
            return false;
    return true;
}

bool UKeySelector::handleKey(const UKeyCode& key)
{
    // A prefix the idle turn did not get to drop yet has run out all the same.
    if (active && now() - lastKeyTime > kPrefixTimeout)
        dropPrefix();
    const bool printable = key.character >= 0x20 && key.character != 0x7F;
    if ((key.modifiers & ~UKeyCode::kShift) != 0 || !source || !printable)
    {
        dropPrefix();
        return false;
    }
    const char typed = lower8(key.character);
    std::int32_t start = -1;
    String name;
    if (!source->beginKeySearch(start, name))
        return false;
    std::int32_t index = start;
    // A fresh search steps past the current entry first, so typing the same letter after a pause
    // moves on. With a prefix the current entry is tested first and stays selected while it
    // matches.
    if (prefix.empty())
        if (!source->nextKeySearch(index, name) || index == start)
        {
            source->endKeySearch(-1);
            return false;
        }
    while (!matches(name, typed))
        if (!source->nextKeySearch(index, name) || index == start)
        {
            source->endKeySearch(-1);
            return false;
        }
    if (!active && !listening)
        if (UController* controller = UController::get())
        {
            controller->addIdleListener(this);
            listening = true;
        }
    active = true;
    lastKeyTime = now();
    prefix.push_back(typed);
    // Back at the start means the match is already current, so the pass ends without a new
    // selection.
    source->endKeySearch(index == start ? -1 : index);
    return true;
}

std::int32_t UKeySelector::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("Idle"))
        return 0;
    // Unsigned subtraction stays right when the tick count wraps: 5 - 0xFFFFFFFB is 10.
    if (active && now() - lastKeyTime <= kPrefixTimeout)
        return 1;
    dropPrefix();
    return 1;
}
