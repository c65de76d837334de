/*
 * Passes a menu choice on as a message to one receiver, whose answer also decides whether the item
 * is enabled. The flag kOwnsReceiver governs the reference count: the constructors, the destructor
 * and setCommand count or release the receiver only under it, so flag and pointer have to change
 * together.
 */
#include "ui/shell/ucommandmenuitem.h"

#include "base/fmessage.h"
#include "ui/shell/iplatformmenu.h"

UCommandMenuItem::UCommandMenuItem(const char16_t* title, std::int32_t tag, CmObject* receiver,
                                   CmObject* target, std::uint32_t flags)
    : UMenuItem(title, flags, target), receiver(receiver), tag(tag)
{
    if (receiver && hasFlag(kOwnsReceiver))
        receiver->addRef();
}

UCommandMenuItem::UCommandMenuItem(const UCommandMenuItem& other)
    : UMenuItem(other), receiver(other.receiver), tag(other.tag), shortcut(other.shortcut)
{
    if (receiver && hasFlag(kOwnsReceiver))
        receiver->addRef();
}

UCommandMenuItem::~UCommandMenuItem()
{
    if (receiver && hasFlag(kOwnsReceiver))
        receiver->release();
}

bool UCommandMenuItem::isSeparator() const
{
    return getTitle().equals16(kSeparatorTitle);
}

void UCommandMenuItem::setChecked(bool on)
{
    if (on == isChecked())
        return;
    setFlag(kChecked, on);
    notifyPlatform(IPlatformMenu::kCheckedChanged);
}

void UCommandMenuItem::setCommand(CmObject* command, bool owned)
{
    // The new command is counted before the old one is released, so setting the same object again
    // cannot drop its last reference. The release still goes by the old flag, which is replaced
    // only afterwards.
    if (command && owned)
        command->addRef();
    if (receiver && hasFlag(kOwnsReceiver))
        receiver->release();
    receiver = command;
    setFlag(kOwnsReceiver, command && owned);
}

void UCommandMenuItem::setShortcut(const UKeyCode& key)
{
    if (key.toInt() == shortcut.toInt())
        return;
    shortcut = key;
    notifyPlatform(IPlatformMenu::kShortcutChanged);
}

bool UCommandMenuItem::getShortcut(UKeyCode& key) const
{
    key = shortcut;
    return shortcut.character != 0 || shortcut.virtualKey != 0;
}

// Needs a receiver: both callers test for null first. The message lives on the stack and is gone
// after the call.
std::int32_t UCommandMenuItem::tell(const char* name)
{
    FMessage message(name);
    message.setObject("MenuItem", this, false);
    message.setInt("Tag", tag);
    return receiver->receiveMessage(&message);
}

bool UCommandMenuItem::updateEnabled()
{
    // A fixed state is returned without asking the receiver.
    if (hasFlag(kEnabledFixed))
        return isEnabled();
    if (!receiver)
        return false;
    switch (tell("MenuCanSelect"))
    {
    case kCanSelect:
        return true;
    case kKeepState:
        return isEnabled();
    default:
        return false;
    }
}

bool UCommandMenuItem::select()
{
    // Without a receiver nothing is sent, yet the answer is still true.
    if (receiver)
        static_cast<void>(tell("MenuSelect"));
    return true;
}
