/*
 * Exercises the command manager's plug-in interface as a plug-in would: it obtains the interface
 * from the class factory, registers commands, adds a handler and runs commands through it.
 * PlugHandler stands in for the plug-in and records what it is asked, so the tests can compare
 * both results and call order. The interface belongs to the one GCommandManager instance, so what
 * a test registers outlasts it unless removed; both tests therefore end by removing their
 * category.
 */
#include "editing/commands/iplugcommandmanager.h"

#include "base/classfactory.h"
#include "base/fmessage.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandmanager.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A plug-in's handler: handles "Plug" / "Go", refuses "Plug" / "No", and
// claims "Plug" / "Go" for editing.
class PlugHandler : public IPlugCommandHandler, public IPlugCommandEditorHandler
{
public:
    // With two interface bases, each pointer needs its own cast, because the bases lie at
    // different addresses within the object. A request for FUnknown is answered through
    // IPlugCommandHandler, and a successful query adds a reference.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IPlugCommandHandler::iid || iid == FUnknown::iid)
            *obj = static_cast<IPlugCommandHandler*>(this);
        else if (iid == IPlugCommandEditorHandler::iid)
            *obj = static_cast<IPlugCommandEditorHandler*>(this);
        else
            return E_NOINTERFACE;
        addRef();
        return S_OK;
    }
    std::uint32_t addRef() override { return ++count; }
    // Only counts and does not delete, since the tests keep handlers on the stack.
    std::uint32_t release() override { return --count; }
    // Records the request before judging it, so refused commands show up in asked too. A foreign
    // category gives 1, meaning not handled, while "Plug" / "No" gives E_FAIL, a real failure; the
    // manager passes both results back to the caller.
    std::int32_t interpret(const char* category, const char* name, bool checkOnly) override
    {
        asked.push_back(std::string(checkOnly ? "can " : "do ") + category + "/" + name);
        if (std::string(category) != "Plug")
            return 1;
        return std::string(name) == "No" ? E_FAIL : S_OK;
    }
    std::int32_t canEdit(const char* category, const char* name) override
    {
        return std::string(category) == "Plug" && std::string(name) == "Go" ? S_OK : 1;
    }

    // Starts at 1 for the test that owns the object; a reference held by the manager makes it 2.
    std::uint32_t count = 1;
    std::vector<std::string> asked;
};

IPlugCommandManager* plugManager()
{
    // The factory returns a plain FUnknown pointer, and the downcast relies on iid2 naming a class
    // that implements IPlugCommandManager.
    FUnknown* made = ClassFactory::instance()->createByClassID(IPlugCommandManager::iid2);
    return static_cast<IPlugCommandManager*>(made);
}

TEST(PlugCommandManagerTest, APlugInFindsTheManagerAndHandlesItsCommands)
{
    IPlugCommandManager* face = plugManager();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face, GCommandManager::instance()->getPlugInterface());

    PlugHandler handler;
    EXPECT_EQ(face->registerCommand("Plug", "Go"), S_OK);
    EXPECT_EQ(face->registerCommand("Plug", ""), 1);
    EXPECT_FALSE(GCommandManager::instance()->findCommand("Plug", "Go")->getMenuState());
    EXPECT_EQ(face->addCommandHandler(&handler), S_OK);
    EXPECT_EQ(handler.count, 2u) << "the wrapper holds the handler";

    EXPECT_EQ(face->executeCommand("Plug", "Go"), S_OK);
    EXPECT_EQ(face->executeCommand("Plug", "No"), E_FAIL);
    EXPECT_EQ(face->canExecuteCommand("Plug", "Go"), S_OK);
    EXPECT_EQ(face->executeCommand("Other", "Thing"), 1);
    EXPECT_EQ(handler.asked, (std::vector<std::string>{"do Plug/Go", "do Plug/No", "can Plug/Go", "do Other/Thing"}));

    GAction claimed("Plug", "Go");
    FMessage* message = new FMessage("Interpret");
    message->setObject("Action", &claimed, false);
    // The handler's canEdit() accepts "Plug" / "Go", which is what makes this return true.
    EXPECT_TRUE(GCommandManager::instance()->performActionMessage(message)) << "claimed for editing";
    message->release();

    const char* category = nullptr;
    const char* name = nullptr;
    // "Other" / "Thing" counts as the last command although the handler answered 1, and the
    // claimed "Plug" / "Go" message sent after it has not replaced it.
    EXPECT_EQ(face->getLastCommand(&category, &name), S_OK);
    EXPECT_EQ(std::string(category) + "/" + name, "Other/Thing");

    // The handler has to be taken out before it leaves scope, as the manager lives on. Its count
    // drops from 2 back to 1, which shows the wrapper has let go.
    EXPECT_EQ(face->removeCommandHandler(&handler), S_OK);
    EXPECT_EQ(handler.count, 1u);
    PlugHandler stranger;
    EXPECT_EQ(face->removeCommandHandler(&stranger), 1);
    face->unregisterCommand("Plug", "Go");
    GCommandManager::instance()->removeCategory("Plug");
}

TEST(PlugCommandManagerTest, ListsCategoriesAndCommandsAndRefusesBadIndexes)
{
    IPlugCommandManager* face = plugManager();
    ASSERT_NE(face, nullptr);
    face->registerCommand("Listed", "First");
    face->registerCommand("Listed", "Second");
    // The position depends on which categories the shared manager already holds, so it is looked
    // up rather than assumed to be 0.
    const std::int32_t index = face->getCategoryIndex("Listed");
    ASSERT_GE(index, 0);
    EXPECT_EQ(face->getCategoryIndex("Missing"), -1);
    EXPECT_EQ(face->getCommandCount(index), 2);
    EXPECT_EQ(face->getCommandCount(-1), -1);
    EXPECT_EQ(face->getCommandIndex(index, "Second"), 1);
    // The category count is one past the last valid index. A bad category index gives E_INVALIDARG
    // here, whereas getCommandCount() answers -1.
    EXPECT_EQ(face->getCommandIndex(face->getCategoryCount(), "Second"), E_INVALIDARG);

    const char* text = nullptr;
    ASSERT_EQ(face->getCommandName(index, 1, &text), S_OK);
    EXPECT_EQ(std::string(text), "Second");
    // Two commands occupy indexes 0 and 1, so 2 is the first one refused.
    EXPECT_EQ(face->getCommandName(index, 2, &text), E_INVALIDARG);
    EXPECT_EQ(face->getCategoryName(index, nullptr), E_INVALIDARG);
    // No title was given at registration, and the command's name is returned in its place.
    ASSERT_EQ(face->getCommandTitle(index, 0, &text), S_OK);
    EXPECT_EQ(std::string(text), "First");
    const char16_t* wide = nullptr;
    ASSERT_EQ(face->getCategoryTitleW(index, &wide), S_OK);
    EXPECT_EQ(std::u16string(wide), u"Listed");
    GCommandManager::instance()->removeCategory("Listed");
}
} // namespace
