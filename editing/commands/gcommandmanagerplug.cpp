// The command manager's face for plug-ins (IPlugCommandManager) and the two
// class registry records under which plug-ins find it.

#include "editing/commands/gcommandmanager.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/metaclass.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandcategory.h"
#include "editing/commands/gplugcommandhandler.h"
#include "platform/win32.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"

#include <algorithm>
#include <cstring>

namespace
{
// Without an application or a controller there is nothing to ask, and the caller counts as being
// on the main thread.
bool onMainThread()
{
    UApplication* application = UApplication::get();
    UController* controller = application ? application->getController() : nullptr;
    return !controller || controller->isMainThread();
}

// The titles as the system code page has them; each call overwrites its
// buffer (main thread only).
const char* ansiText(String& buffer, const String& title)
{
    buffer = title;
    return buffer.text8();
}

FUnknown* createPlugFace()
{
    // Nothing is created here: the registry gets the face of the existing manager, or null while
    // there is none.
    GCommandManager* manager = GCommandManager::instance();
    return manager ? manager->getPlugInterface() : nullptr;
}

// Both records share one create function and differ only in the interface id, so a plug-in asking
// for either id gets the same object.
MetaClass plugRecord(nullptr, createPlugFace, &IPlugCommandManager::iid);
MetaClass plugRecord2(nullptr, createPlugFace, &IPlugCommandManager::iid2);
} // namespace

std::int32_t GCommandManager::queryInterface(const FUID& iid, void** obj)
{
    // One face serves both ids; every other id is left to the base class.
    if (iid == IPlugCommandManager::iid || iid == IPlugCommandManager::iid2)
    {
        *obj = static_cast<IPlugCommandManager*>(&plugFace);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

// Both indexes are checked while still signed. Cast first, -1 would become a huge unsigned number.
// Null stands for either index being out of range, which the callers turn into E_INVALIDARG.
GCommand* GCommandManager::PlugFace::commandAt(std::int32_t categoryIndex, std::int32_t commandIndex) const
{
    const auto& categories = manager.getCategories();
    if (categoryIndex < 0 || categoryIndex >= static_cast<std::int32_t>(categories.size()))
        return nullptr;
    const auto& commands = categories[static_cast<std::size_t>(categoryIndex)]->getCommands();
    if (commandIndex < 0 || commandIndex >= static_cast<std::int32_t>(commands.size()))
        return nullptr;
    return commands[static_cast<std::size_t>(commandIndex)];
}

std::int32_t GCommandManager::PlugFace::registerCommand(const char* category, const char* name)
{
    GCommand* command = manager.getCommand(category, name, nullptr);
    // The 1 returned here and below equals S_FALSE, which the SUCCEEDED macro accepts. A caller
    // has to compare with S_OK to notice it.
    if (!command)
        return 1;
    // Menus always ask a plug-in's command for its state.
    command->setFlags(command->getFlags() & ~GCommand::kFixedMenuState);
    return S_OK;
}

std::int32_t GCommandManager::PlugFace::unregisterCommand(const char* category, const char* name)
{
    // The answer is S_OK whether or not there was such a command.
    manager.removeCommand(category, name);
    return S_OK;
}

std::int32_t GCommandManager::PlugFace::addCommandHandler(IPlugCommandHandler* handler)
{
    if (!handler)
        return E_INVALIDARG;
    // The handler list holds CmObject pointers, so the plug-in's interface is wrapped. The
    // reference from new is kept until removeCommandHandler releases it.
    manager.addHandler(new GPlugCommandHandler(handler));
    return S_OK;
}

std::int32_t GCommandManager::PlugFace::removeCommandHandler(IPlugCommandHandler* handler)
{
    for (CmObject* listed : manager.handlers)
    {
        // The list may hold handlers that are not wrappers of plug-ins; the cast passes over
        // those.
        auto* wrapper = dynamic_cast<GPlugCommandHandler*>(listed);
        if (wrapper && wrapper->getHandler() == handler)
        {
            // The loop must end here, because removeHandler changes the list being walked. So one
            // call removes one wrapper, and a handler added twice has to be removed twice.
            manager.removeHandler(wrapper);
            wrapper->release();
            return S_OK;
        }
    }
    return 1;
}

std::int32_t GCommandManager::PlugFace::executeCommand(const char* category, const char* name)
{
    GCommand* registered = manager.findCommand(category, name);
    if (!onMainThread())
    {
        // Another thread only posts; the command fires when the main thread
        // delivers. A command no one registered has no one to post to.
        if (!registered)
            return 1;
        // S_OK on this path means that the message was posted, not that the command ran; its
        // outcome does not come back to the caller.
        auto* message = new FMessage("MenuSelect");
        message->setObject("Command", registered, false);
        FMessenger::instance()->post(registered, message);
        return S_OK;
    }
    std::int32_t answer = 0;
    if (registered)
    {
        answer = registered->fire(0);
    }
    else
    {
        // A command that is not registered can still be fired, through an object that lives only
        // for this call.
        GCommand temporary(category, name);
        answer = temporary.fire(0);
    }
    // An answer of 1 becomes S_OK and -1 becomes E_FAIL. Anything else, such as 0, becomes 1.
    return answer == 1 ? S_OK : answer == -1 ? E_FAIL : 1;
}

std::int32_t GCommandManager::PlugFace::canExecuteCommand(const char* category, const char* name)
{
    // Only asks and fires nothing. An unregistered command is asked through a temporary, as in
    // executeCommand, so both treat the same names alike on the main thread.
    if (GCommand* registered = manager.findCommand(category, name))
        return registered->canFire(nullptr) ? S_OK : 1;
    GCommand temporary(category, name);
    return temporary.canFire(nullptr) ? S_OK : 1;
}

std::int32_t GCommandManager::PlugFace::getCategoryCount()
{
    return static_cast<std::int32_t>(manager.getCategories().size());
}

std::int32_t GCommandManager::PlugFace::getCategoryName(std::int32_t index, const char** name)
{
    const auto& categories = manager.getCategories();
    if (!name || index < 0 || index >= static_cast<std::int32_t>(categories.size()))
        return E_INVALIDARG;
    *name = categories[static_cast<std::size_t>(index)]->getName().text8();
    return S_OK;
}

std::int32_t GCommandManager::PlugFace::getCategoryIndex(const char* name)
{
    const auto& categories = manager.getCategories();
    // A null name fails the loop condition at once and gives -1, like a name that is not found.
    for (std::size_t index = 0; name && index < categories.size(); ++index)
        if (categories[index]->getName().equals8(name))
            return static_cast<std::int32_t>(index);
    return -1;
}

std::int32_t GCommandManager::PlugFace::getCategoryTitle(std::int32_t index, const char** title)
{
    // This buffer is separate from the one in getCommandTitle. A category title and a command
    // title can be held together, but a second category title overwrites the first, so callers
    // must copy it.
    static String buffer;
    const auto& categories = manager.getCategories();
    if (!title || index < 0 || index >= static_cast<std::int32_t>(categories.size()))
        return E_INVALIDARG;
    *title = ansiText(buffer, categories[static_cast<std::size_t>(index)]->getTitle());
    return S_OK;
}

std::int32_t GCommandManager::PlugFace::getCommandCount(std::int32_t categoryIndex)
{
    const auto& categories = manager.getCategories();
    // -1 marks a bad index, which keeps it apart from the 0 of an empty category.
    if (categoryIndex < 0 || categoryIndex >= static_cast<std::int32_t>(categories.size()))
        return -1;
    return static_cast<std::int32_t>(categories[static_cast<std::size_t>(categoryIndex)]->getCommands().size());
}

std::int32_t GCommandManager::PlugFace::getCommandName(std::int32_t categoryIndex, std::int32_t commandIndex,
                                                       const char** name)
{
    // Null covers both bad indexes, so one test serves for them and for the missing out pointer.
    GCommand* command = commandAt(categoryIndex, commandIndex);
    if (!name || !command)
        return E_INVALIDARG;
    *name = command->getName().text8();
    return S_OK;
}

std::int32_t GCommandManager::PlugFace::getCommandTitle(std::int32_t categoryIndex, std::int32_t commandIndex,
                                                        const char** title)
{
    static String buffer;
    GCommand* command = commandAt(categoryIndex, commandIndex);
    if (!title || !command)
        return E_INVALIDARG;
    *title = ansiText(buffer, command->getTitle());
    return S_OK;
}

std::int32_t GCommandManager::PlugFace::getCommandIndex(std::int32_t categoryIndex, const char* name)
{
    const auto& categories = manager.getCategories();
    // Failures come in two kinds, both negative: E_INVALIDARG for a bad argument and -1 for an
    // unknown name. With commands A and B, asking for B gives 1 and asking for C gives -1, so a
    // hit is any answer from 0 up.
    if (!name || categoryIndex < 0 || categoryIndex >= static_cast<std::int32_t>(categories.size()))
        return E_INVALIDARG;
    const auto& commands = categories[static_cast<std::size_t>(categoryIndex)]->getCommands();
    for (std::size_t index = 0; index < commands.size(); ++index)
        if (commands[index]->getName().equals8(name))
            return static_cast<std::int32_t>(index);
    return -1;
}

std::int32_t GCommandManager::PlugFace::getLastCommand(const char** category, const char** name)
{
    if (!category || !name)
        return E_INVALIDARG;
    const GCommand& last = GCommand::lastFired();
    *category = last.getCategory().text8();
    *name = last.getName().text8();
    // Both pointers are set even when the answer is 1, which says that category or name is empty,
    // so there is no complete command to report.
    return last.getCategory().isEmpty() || last.getName().isEmpty() ? 1 : S_OK;
}

std::int32_t GCommandManager::PlugFace::getCategoryTitleW(std::int32_t index, const char16_t** title)
{
    // The wide title needs no conversion and no shared buffer, so it keeps characters the system
    // code page lacks, and a later call does not overwrite it.
    const auto& categories = manager.getCategories();
    if (!title || index < 0 || index >= static_cast<std::int32_t>(categories.size()))
        return E_INVALIDARG;
    *title = categories[static_cast<std::size_t>(index)]->getTitle().text16();
    return S_OK;
}

std::int32_t GCommandManager::PlugFace::getCommandTitleW(std::int32_t categoryIndex, std::int32_t commandIndex,
                                                         const char16_t** title)
{
    // The same lookup as in getCommandTitle, but the text is handed out directly instead of
    // through a static buffer.
    GCommand* command = commandAt(categoryIndex, commandIndex);
    if (!title || !command)
        return E_INVALIDARG;
    *title = command->getTitle().text16();
    return S_OK;
}
