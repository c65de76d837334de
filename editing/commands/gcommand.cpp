/*
 * Turns a named request into an action and reports how it went. Menu messages, keys and
 * switched-on values end in fire, which checks that the command is enabled, counts its use, and
 * then interprets a GAction at once or posts it to the command manager. canFire puts the same kind
 * of action to the test without performing it. The other methods serve the menu state, the key
 * command file and the memory of the last command.
 */
#include "editing/commands/gcommand.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gapplication.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/commands/gkeycommand.h"
#include "files/fattributes.h"
#include "files/translator.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"
#include "ui/values/uvalue.h"

#include <cstring>
#include <string>

MetaClass GCommand::metaClassRecord("GCommand", createObject<GCommand>, nullptr, &CmObject::metaClassRecord);

namespace
{
// Commands whose menu items ask their handlers for the state.
struct StandardCommand
{
    const char* category;
    const char* name;
};

constexpr StandardCommand kStandardCommands[] = {
    {"File", "PageSetup"},   {"File", "Print"},        {"File", "Close"},   {"File", "New"},
    {"File", "Open"},        {"File", "Save"},         {"File", "Save As"}, {"File", "Revert"},
    {"File", "Preferences"}, {"File", "Key Commands"}, {"File", "Quit"},    {"Edit", "Undo"},
    {"Edit", "Redo"},        {"Edit", "Cut"},          {"Edit", "Copy"},    {"Edit", "Paste"},
};
} // namespace

GCommand::GCommand(const char* categoryText, const char* nameText, const char16_t* titleText)
    : category(categoryText), name(nameText)
{
    if (titleText)
    {
        title.assign16(titleText);
    }
    else
    {
        // The name is held as 8-bit text; String gives the 16-bit form that the translator takes.
        String wide(name);
        title.assign16(Translator::translate(wide.text16()));
    }
}

bool GCommand::hasDefaultKey(const UKeyCode& key) const
{
    for (const UKeyCode& held : defaultKeys)
        if (held.equals(key))
            return true;
    return false;
}

void GCommand::assign(const GCommand& other)
{
    // Firing the object that lastFired answers leads to this case.
    if (&other == this)
        return;
    category = other.category;
    name = other.name;
    title = other.title;
    defaultKeys = other.defaultKeys;
    flags = other.flags;
}

GCommand& GCommand::lastFired()
{
    static GCommand last("", "", u"");
    return last;
}

std::int32_t GCommand::fire(std::int32_t keyCode)
{
    if (!category.equals8("File") && !name.equals8("Key Commands"))
        lastFired().assign(*this);
    if (!isEnabled())
        return -1;
    if (GApplication* application = GApplication::get())
    {
        // Counted after the enabled test, so a disabled command leaves no trace in the profile. A
        // command of "Edit" is recorded under "GCommandFire-Edit".
        const std::string usageCategory = std::string("GCommandFire-") + String(category).text8();
        application->recordUsage(usageCategory.c_str(), name.text8(), 1);
    }

    auto* action = new GAction(category.text8(), name.text8());
    String actionTitle(title.isEmpty() ? static_cast<const ConstString&>(name) : title);
    action->setTitle(actionTitle.text16());
    // 0 stands for no key, so the attribute is left off then.
    if (keyCode != 0)
        action->setIntAttribute("KeyCommand", keyCode);

    UApplication* application = UApplication::get();
    UController* controller = application ? application->getController() : nullptr;
    GCommandManager* manager = GCommandManager::instance();
    FMessenger* messenger = FMessenger::instance();
    if (controller && controller->isInIdleTurn() && manager && messenger)
    {
        // One action waits for the end of the idle turn; a second one would
        // be dropped by the queue, so it is refused here and says so.
        if (messenger->isPending(manager, "PerformAction"))
        {
            action->release();
            return -1;
        }
        auto* message = new FMessage("PerformAction");
        message->setObject("Action", action, true);
        messenger->post(manager, message, true);
        // Posted, not yet performed: the 1 below promises no more than that. The action is not
        // released on this path, because the waiting message still needs it.
        return 1;
    }
    const std::int32_t answer = action->interpret(true);
    action->release();
    return answer;
}

bool GCommand::canFire(FMessage* message)
{
    GAction action(category.text8(), name.text8());
    if (CmObject* item = message ? message->getObject("MenuItem") : nullptr)
        action.setObjectAttribute("CommandMenuItem", item, false);
    // Not handled (0) and refused (-1) both count as no.
    return action.interpret(false) > 0;
}

bool GCommand::getMenuState()
{
    // With kFixedMenuState set, "Edit" / "Undo" still answers false through the table, while a
    // command missing from the table answers true.
    if ((flags & kFixedMenuState) == 0)
        return false;
    for (const StandardCommand& standard : kStandardCommands)
        if (category.equals8(standard.category) && name.equals8(standard.name))
            return false;
    return true;
}

bool GCommand::setEnabled(bool enabled)
{
    const bool fixed = getMenuState();
    // Without a fixed state a request to disable is ignored and kEnabled is set, because fire
    // tests this flag and would otherwise stop a command whose handlers are meant to decide.
    if (!fixed || enabled)
        flags |= kEnabled;
    else
        flags &= ~kEnabled;
    return fixed;
}

std::int32_t GCommand::receiveMessage(FMessage* message)
{
    if (message->isNamed("MenuSelect"))
    {
        fire(0);
        return 1;
    }
    if (message->isNamed("MenuCanSelect"))
        return canFire(message) ? 1 : -1;
    return 0;
}

void GCommand::updateFrom(CmObject* changed, std::int32_t)
{
    // The message code is not looked at; a notification that finds the value at 0, such as a
    // switch going off, does nothing.
    if (changed && changed->isTypeOf("UValue", true) && static_cast<UValue*>(changed)->getValue() != 0)
        fire(0);
}

bool GCommand::storeKeyAttributes(const GCommandManager& manager, FAttributes* attributes) const
{
    if (name.isEmpty() || !attributes)
        return false;
    attributes->setString("Name", name, true);
    std::vector<GKeyCommand*> keys;
    manager.collectKeys(category.text8(), name.text8(), keys);
    for (GKeyCommand* entry : keys)
    {
        String text;
        // The first flag is false here, while the key command editor passes true for the texts it
        // shows: the file keeps the English names whatever the user's language.
        entry->getKey().toString(text, false, false);
        if (keys.size() == 1)
            attributes->setWideText("Key", text.text16(), true);
        else
            attributes->appendString("Key", text.text16(), true);
    }
    return true;
}
