/*
 * Drives an application object from outside: messages go into receiveMessage, commands are fired,
 * documents saved and opened, and the results are read from return values, menus, lists and
 * recorded alerts. A fixture gives many of the tests a fresh application, while small doubles
 * stand in for dialogs, an undoable action and a document. Several objects outlive a single test,
 * such as the recent paths, the command manager, the global preference manager and the undo limit.
 * The tests that change these clear or reset them, so the order in which tests run should not
 * matter.
 */
#include "editing/commands/gapplication.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gactionprocessor.h"
#include "editing/commands/gactiontarget.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/commands/gdocument.h"
#include "editing/commands/gmaxundovalue.h"
#include "editing/commands/gpreferenceentry.h"
#include "editing/commands/gpreferencemanager.h"
#include "editing/commands/gpreferencevalue.h"
#include "editing/commands/gpreflink.h"
#include "editing/commands/grecentdocumentpaths.h"
#include "files/fattributes.h"
#include "files/fnpath.h"
#include "shelltestenvironment.h"
#include "tests/platform/tempfolder.h"
#include "ui/shell/shelldialogs.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenubar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
FNPath pathOf(const std::string& text)
{
    return FNPath(String(text.c_str()), FPath::kFile);
}

// Returns the names in list order, so the front of the result is the path added last.
std::vector<std::string> namesOf(const GRecentDocumentPaths& recent)
{
    std::vector<std::string> names;
    for (FNPath* path : recent.getPaths())
        names.push_back(String(path->name()).text8());
    return names;
}

// Takes the place of the dialogs for as long as it lives and collects the text of each alert. Its
// lifetime is the installation: the destructor leaves no dialogs installed, so it must be declared
// before the call that may raise an alert.
class RecordedAlerts : public ShellDialogs
{
public:
    RecordedAlerts() { ShellDialogs::install(this); }
    ~RecordedAlerts() { ShellDialogs::install(nullptr); }
    std::int32_t runAlert(const char16_t* text, std::int32_t, const char16_t*, const char16_t*, const char16_t*,
                          bool*) override
    {
        texts.push_back(String(text).text8());
        // Answers at once, so a test never waits for a user.
        return 1;
    }
    void runModal(CmObject*) override {}
    std::vector<std::string> texts;
};

// An action that changes nothing but succeeds in all three directions, which is enough to put a
// step on the undo history.
class Nudge : public GActionTarget
{
public:
    bool doIt() override { return true; }
    bool undoIt() override { return true; }
    bool redoIt() override { return true; }
};

// Each test gets its own application. SetUp runs after the members are built, so the application
// already exists when the update handler is requested.
class GApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override { UpdateHandler::instance(true); }

    // Wraps a category and name in an action and hands it to the application under the key
    // "Action". "CanInterpret" only asks, "Interpret" carries the action out; in the tests below 1
    // means yes and 0 means no. The action lives on the stack, so it is valid only until this call
    // returns.
    std::int32_t sendAction(const char* messageName, const char* category, const char* name)
    {
        GAction action(category, name);
        SharedRef<FMessage> message(new FMessage(messageName));
        message->setObject("Action", &action, false);
        return application.receiveMessage(message);
    }

    // Declared before the application, which is given its address: members are built in this order
    // and destroyed in reverse, so the handler outlasts its user.
    FakeEventHandler handler;
    GApplication application{1, u"EditingTest", &handler};
};

TEST(GRecentDocumentPathsTest, KeepsTheNineNewestAndMovesARepeatedPathToTheFront)
{
    GRecentDocumentPaths recent;
    // Ten paths go into a list that holds nine, so "0.sng" falls out and "9.sng" ends up in front.
    for (int index = 0; index < 10; ++index)
        EXPECT_TRUE(recent.addPath(pathOf("/songs/" + std::to_string(index) + ".sng")));
    EXPECT_EQ(namesOf(recent), (std::vector<std::string>{"9.sng", "8.sng", "7.sng", "6.sng", "5.sng", "4.sng",
                                                          "3.sng", "2.sng", "1.sng"}));
    EXPECT_TRUE(recent.addPath(pathOf("/songs/5.sng")));
    EXPECT_EQ(namesOf(recent).front(), "5.sng");
    // The list was full, so "1.sng" is dropped to make room before the old place of "5.sng" is
    // given up. Nine minus two plus the new front entry leaves eight, not nine.
    EXPECT_EQ(recent.getPaths().size(), 8u) << "making room drops the oldest first";

    // Adding the path that is already in front changes nothing, and the false result reports that.
    GRecentDocumentPaths small(4);
    EXPECT_TRUE(small.addPath(pathOf("/a")));
    EXPECT_FALSE(small.addPath(pathOf("/a"))) << "already first";
}

TEST_F(GApplicationTest, RecentMenusShortenLongPathsAroundAnEllipsis)
{
    GRecentDocumentPaths& recent = GRecentDocumentPaths::shared();
    // The recent list is shared by the whole process; without clearing it, paths from another test
    // would shift the item numbers and counts checked here.
    recent.clear();
    // One slash, 60 letters, another slash, 38 letters and the four characters of ".sng" make 104,
    // long enough to be shortened.
    const std::string longName = "/" + std::string(60, 'a') + "/" + std::string(38, 'b') + ".sng";
    ASSERT_EQ(longName.size(), 104u);
    application.addRecentDocument(pathOf(longName));
    UMenu* menu = application.addRecentDocumentsMenu(u"Recent");
    ASSERT_EQ(menu->countItems(), 1);
    const std::string title = String(menu->getItemAt(0)->getTitle()).text8();
    String full;
    // The expected title is built from the path as the list stores it, not from longName, because
    // the stored full path may be spelled differently on the platform.
    recent.getPaths().front()->getFullPath(full);
    const std::string text = full.text8();
    // The number and a space come first, then 46 characters from each end around three dots: 46 +
    // 3 + 46 gives 95 characters of path text.
    EXPECT_EQ(title, "1 " + text.substr(0, 46) + "..." + text.substr(text.size() - 46));
    recent.clear();
}

// Each recent document's number is its item's access key, kept when the
// menu assigns the others from the titles.
TEST_F(GApplicationTest, RecentItemsAreReachedByTheirNumbers)
{
    GRecentDocumentPaths& recent = GRecentDocumentPaths::shared();
    recent.clear();
    application.addRecentDocument(pathOf("/older.sng"));
    application.addRecentDocument(pathOf("/newer.sng"));
    UMenu* menu = application.addRecentDocumentsMenu(u"Recent");
    ASSERT_EQ(menu->countItems(), 2);
    for (std::int32_t index = 0; index < 2; ++index)
    {
        UMenuItem* item = menu->getItemAt(index);
        // Index 0 is the newest document and has the key '1', index 1 has '2'. The sum is an int,
        // hence the cast back to a character.
        EXPECT_EQ(item->getMnemonic(), static_cast<char16_t>(u'1' + index));
        // Trying to set another key imitates a menu that hands out keys from the titles; the item
        // must ignore it.
        item->setMnemonic(u'N');
        EXPECT_EQ(item->getMnemonic(), static_cast<char16_t>(u'1' + index)) << "the number stays";
    }
    recent.clear();
}

// The standard items carry their names, by which programs find them.
TEST_F(GApplicationTest, TheStandardItemsAreFoundByName)
{
    SharedRef<UMenuBar> bar(application.createMenuBar());
    ASSERT_NE(bar.get(), nullptr);
    struct Case
    {
        const char* name;
        std::int32_t tag;
        const char* title;
    };
    const Case cases[] = {
        {"kNewMenuItem", 1, "New"},          {"kSaveAsMenuItem", 5, "Save As..."},
        {"quit item", 7, "Quit"},            {"kRedoMenuItem", 9, "Redo"},
        {"kSelectNoneMenuItem", 15, "Select None"}, {"preferences item", 0, "Preferences..."},
    };
    for (const Case& c : cases)
    {
        UMenuItem* found = nullptr;
        // Searches menu by menu and stops at the first hit, so the test does not depend on which
        // menu holds an item.
        for (std::int32_t index = 0; index < bar->countMenus() && !found; ++index)
            found = bar->getMenuAt(index)->findItemByName(c.name);
        ASSERT_NE(found, nullptr) << c.name;
        // A tag of 0 in the table means the tag is not compared, as for the preferences item.
        if (c.tag)
        {
            EXPECT_EQ(found->getTag(), c.tag) << c.name;
        }
        EXPECT_EQ(std::string(String(found->getTitle()).text8()), c.title) << c.name;
    }
    EXPECT_EQ(bar->getMenuAt(0)->findItemByName(""), nullptr);
}

TEST_F(GApplicationTest, UndoAndRedoAnswerForTheCurrentProcessor)
{
    GActionProcessorBase* processor = application.getActionProcessor();
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(processor, GActionProcessorBase::getDefault());
    // Nothing has been done yet, so there is nothing to undo.
    EXPECT_EQ(sendAction("CanInterpret", "Edit", "Undo"), 0);

    auto* target = new Nudge;
    ASSERT_TRUE(target->performObjectAction(u"Nudge"));
    // Gives up the test's own reference. The step can still be undone below, so the history must
    // keep the target alive by itself.
    target->release();
    EXPECT_EQ(sendAction("CanInterpret", "Edit", "Undo"), 1);
    EXPECT_EQ(sendAction("CanInterpret", "Edit", "Redo"), 0);
    // Carrying out the undo moves the step to the redo side, which turns the answer for "Redo"
    // from 0 to 1.
    EXPECT_EQ(sendAction("Interpret", "Edit", "Undo"), 1);
    EXPECT_EQ(sendAction("CanInterpret", "Edit", "Redo"), 1);

    // A processor of an editor takes over while it is active, and gives
    // way when it goes.
    {
        // This processor has an empty history, so "Redo" is refused although the default processor
        // could redo. The block ends its life, and the application must then fall back to the
        // default instead of keeping a dangling pointer.
        GActionProcessor editor;
        application.setActionProcessor(&editor);
        EXPECT_EQ(application.getActionProcessor(), &editor);
        EXPECT_EQ(sendAction("CanInterpret", "Edit", "Redo"), 0);
    }
    EXPECT_EQ(application.getActionProcessor(), processor);
}

TEST_F(GApplicationTest, OnePostedMenuUpdateServesABurstOfStepsAndTheNextStepPostsAgain)
{
    FMessenger* messenger = FMessenger::instance();
    ASSERT_NE(messenger, nullptr);
    const auto updatePending = [&] { return messenger->isPending(&application, "UpdateEditMenus"); };
    // Three steps are done so that the two undos further down both have something to undo.
    for (int step = 0; step < 3; ++step)
    {
        auto* target = new Nudge;
        ASSERT_TRUE(target->performObjectAction(u"Nudge"));
        target->release();
    }
    EXPECT_TRUE(updatePending());
    // A single delivery has to leave no update waiting, however many steps came before it.
    messenger->deliverPosted();
    EXPECT_FALSE(updatePending());

    // Delivered, resp. cancelled: the next step needs a new update.
    GActionProcessorBase* processor = application.getActionProcessor();
    ASSERT_TRUE(processor->undo());
    EXPECT_TRUE(updatePending());
    // The cancel happens in the messenger, behind the application's back. If the application
    // remembered the posted update in a flag of its own, that flag would go stale here and the
    // next undo would post nothing.
    messenger->cancel(&application);
    ASSERT_TRUE(processor->undo());
    EXPECT_TRUE(updatePending());
    messenger->deliverPosted();
    EXPECT_FALSE(updatePending());
}

TEST_F(GApplicationTest, TheUndoItemIsTitledAfterTheActionToUndo)
{
    SharedRef<UMenuBar> bar(application.createMenuBar());
    ASSERT_NE(bar.get(), nullptr);
    auto* target = new Nudge;
    ASSERT_TRUE(target->performObjectAction(u"Nudge"));
    target->release();
    // Called directly instead of through the posted message, so the titles can be checked without
    // delivering anything.
    application.updateEditMenus(bar, application.getActionProcessor());

    UMenuItem* undo = nullptr;
    UMenuItem* redo = nullptr;
    for (std::int32_t index = 0; index < bar->countMenus(); ++index)
    {
        // Tags 8 and 9 belong to the undo and redo items. A hit is kept while the remaining menus
        // are searched, so a later null result cannot overwrite it.
        undo = undo ? undo : bar->getMenuAt(index)->findItemByTag(8);
        redo = redo ? redo : bar->getMenuAt(index)->findItemByTag(9);
    }
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    // The name given to performObjectAction is appended to the title. With nothing to redo, the
    // other item keeps its bare title and is disabled.
    EXPECT_EQ(std::string(String(undo->getTitle()).text8()), "Undo Nudge");
    EXPECT_TRUE(undo->getFlags() & UMenuItem::kEnabled);
    EXPECT_EQ(std::string(String(redo->getTitle()).text8()), "Redo");
    EXPECT_FALSE(redo->getFlags() & UMenuItem::kEnabled);
    EXPECT_NE(dynamic_cast<GCommand*>(undo->getCommand()), nullptr);
}

TEST_F(GApplicationTest, AServiceActionOpensFilesOnlyForTheExactCommand)
{
    // One command differs only in case and the other only by an extra letter, so neither a
    // case-blind nor a prefix comparison would pass.
    for (const char* command : {"openfile", "OpenFileX"})
    {
        SharedRef<FMessage> message(new FMessage("ServiceAction"));
        message->setString8("Command", command);
        EXPECT_EQ(application.receiveMessage(message), 0) << command;
    }
    SharedRef<FMessage> exact(new FMessage("ServiceAction"));
    exact->setString8("Command", "OpenFile");
    // The message names no file; the answer 1 depends on the command alone.
    EXPECT_EQ(application.receiveMessage(exact), 1);
}

TEST_F(GApplicationTest, CommandsAreCountedWhileProfiling)
{
    GCommand command("Tools", "Count");
    // Fired before profiling is switched on, so it must not be counted: the total below is 3, not
    // 4.
    command.fire(0);
    EXPECT_TRUE(application.getUsageList().empty()) << "profiling is off";

    application.setUsageProfiling(true);
    for (int i = 0; i < 3; ++i)
        command.fire(0);
    // A count of 0 and a null category are both ignored, which is why the list still has a single
    // entry.
    application.recordUsage("Tools", "Nothing", 0);
    application.recordUsage(nullptr, "Nothing", 1);
    ASSERT_EQ(application.getUsageList().size(), 1u);
    UsageProfile* entry = application.getUsageList().front();
    // Firing a command records it under its category with a prefix, unlike a direct call of
    // recordUsage.
    EXPECT_EQ(std::string(entry->getCategory().text8()), "GCommandFire-Tools");
    EXPECT_EQ(std::string(entry->getName().text8()), "Count");
    EXPECT_EQ(entry->getCount(), 3);
}

// A stored item is category, name and count, split either by the two marked separators or by plain
// triple slashes. Items without a category or without a count are skipped, while a count that is
// not a number is kept as 0.
TEST(UsageProfilerTest, ReadsBothSeparatorsAndSkipsItemsWithoutCategory)
{
    SharedRef<FAttributes> stored(new FAttributes);
    for (const char16_t* item : {u"Edit-//A//-Undo-//B//-7", u"Old///Form///12", u"-//A//-Nameless-//B//-3",
                                 u"Broken-//A//-NoCount", u"Text-//A//-Name-//B//-x"})
        stored->appendString("Profiles", item, true);
    UsageList list;
    UsageProfiler profiler(&list);
    ASSERT_TRUE(profiler.restoreAttributes(stored));
    std::vector<std::string> read;
    for (UsageProfile* entry : list)
        read.push_back(std::string(entry->getCategory().text8()) + "|" + entry->getName().text8() + "|" +
                       std::to_string(entry->getCount()));
    EXPECT_EQ(read, (std::vector<std::string>{"Edit|Undo|7", "Old|Form|12", "Text|Name|0"}));

    SharedRef<FAttributes> written(new FAttributes);
    ASSERT_TRUE(profiler.storeAttributes(written));
    // The total is summed over the entries that were read: 7 + 12 + 0 = 19. The skipped items do
    // not add to it.
    EXPECT_EQ(written->getInt64Value("Total Actions"), 19);
    // The profiler works on a list owned by the test, so the test has to free the entries.
    UsageProfiler::clear(list);
}

TEST_F(GApplicationTest, SendingTooFewUsesOnlySaysSo)
{
    RecordedAlerts alerts;
    // Static, because the lambda below captures nothing and could not reach an ordinary local
    // variable.
    static int mails = 0;
    GApplication::setMailOpener([](const char16_t*, const char16_t*) {
        ++mails;
        return true;
    });
    application.setUsageProfiling(true);
    // Four entries with 100 uses each make 400 uses, and the alert still says "less than 20". The
    // limit therefore looks at the number of different entries, not at their counts.
    for (const char* name : {"a", "b", "c", "d"})
        application.recordUsage("Tools", name, 100);
    application.sendUsageProfile();
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts.front().find("less than 20"), std::string::npos);
    EXPECT_EQ(mails, 0);
    // The refused sending keeps the collected entries, so profiling can go on from them.
    EXPECT_EQ(application.getUsageList().size(), 4u);
    // The opener is set for the class, not for one application, so it would otherwise stay in
    // force for later tests.
    GApplication::setMailOpener(nullptr);
}

TEST(GMaxUndoValueTest, TheLargestValueStandsForUnlimitedAndReadsAsInfinity)
{
    // The upper end of the range, 100000, doubles as "unlimited". Text that is not a number
    // selects it, and it is shown as the infinity sign instead of its digits.
    GMaxUndoValue value(1, 100000);
    value.setString(u"25");
    EXPECT_EQ(value.getValue(), 25);
    value.setString(u"many");
    EXPECT_EQ(value.getValue(), 100000);
    String text;
    value.toString(text);
    EXPECT_EQ(std::u16string(text.text16()), u"\u221E");
}

TEST(GApplicationKeysTest, RegistersTheStandardKeys)
{
    GApplication::registerDefaultKeyCommands();
    GCommandManager* manager = GCommandManager::instance();
    std::vector<GKeyCommand*> keys;
    ASSERT_TRUE(manager->collectKeys("Edit", "Delete", keys));
    // A command may have more than one key, as "Delete" does, or none: "Revert" is known to the
    // manager but has no key.
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_NE(manager->findCommand("File", "Revert"), nullptr);
    EXPECT_FALSE(manager->hasKeyForCommand("File", "Revert"));
    // The manager is shared, so the registered categories and keys are removed again for the tests
    // that follow.
    for (const char* category : {"File", "Edit", "Navigate"})
        manager->removeCategory(category);
    manager->clearKeyCommands();
}
} // namespace

namespace
{
// A document of one number, read and written as one object.
class NumberDocument : public GDocument
{
public:
    DECLARE_CMOBJECT_CLASS(NumberDocument, GDocument)

    void setPath(const FNPath* path) override
    {
        // A null path makes the document untitled. The old value stays in the path member, but
        // getPath hides it behind the flag.
        hasPath = path != nullptr;
        if (path)
            where = *path;
    }
    const FNPath* getPath() const override { return hasPath ? &where : nullptr; }
    void suggestPath(FNPath& path) override { path = where; }
    bool isModified() const override { return modified; }
    void setModified(bool on) override { modified = on; }
    void documentSaved() override { modified = false; }
    void close() override { closed = true; }
    // Refuses negative numbers, which gives the test a file that reads correctly and still fails
    // to open.
    bool initAfterLoad() override { return number >= 0; }
    // The result of the stream becomes the result of reading, so a file that is too short counts
    // as a failure.
    bool readBinary(FObjectArchive& archive) override { return archive.stream->readInt32(number); }
    bool writeBinary(FObjectArchive& archive) override { return archive.stream->writeInt32(number); }
    CmObject* clone() const override { return new NumberDocument(*this); }

    std::int32_t number = 0;
    // Starts as modified, so the checks for an unmodified document prove that saving and opening
    // really cleared the flag.
    bool modified = true;
    bool closed = false;
    bool hasPath = false;
    FNPath where;
};
MetaClass NumberDocument::metaClassRecord("NumberDocument", createObject<NumberDocument>, nullptr,
                                          &GDocument::metaClassRecord);

// Its document is the one it was given.
class NumberApplication : public GApplication
{
public:
    using GApplication::GApplication;
    GDocument* getActiveDocument() override { return active; }
    // A plain pointer that keeps nothing alive; the test holds the document in a SharedRef of its
    // own.
    GDocument* active = nullptr;
};

TEST(GApplicationDocumentTest, SavesReadsBackAndKeepsThePathWhenSavingFails)
{
    UpdateHandler::instance(true);
    TempFolder folder;
    FakeEventHandler handler;
    NumberApplication application(1, u"DocumentTest", &handler);
    GRecentDocumentPaths::shared().clear();
    SharedRef<NumberDocument> document(new NumberDocument);
    document->number = 42;
    FNPath path(ConstString(folder.windows("song.num").c_str()), FPath::kFile);
    document->setPath(&path);
    application.active = document;

    // With a null path the document goes to the path it already has, and that path joins the
    // recent list.
    ASSERT_TRUE(application.saveDocument(document, nullptr));
    EXPECT_FALSE(document->isModified());
    ASSERT_EQ(GRecentDocumentPaths::shared().getPaths().size(), 1u);

    GDocument* read = application.openDocument(&path, 0);
    ASSERT_NE(read, nullptr);
    // The cast relies on openDocument having created this class, for which the class record above
    // supplies the name and the creating function.
    EXPECT_EQ(static_cast<NumberDocument*>(read)->number, 42);
    EXPECT_FALSE(read->isModified());
    // The opened document comes with a reference that the caller must give back.
    read->release();

    // A document that refuses to initialise is dropped.
    document->number = -1;
    ASSERT_TRUE(application.saveDocument(document, nullptr));
    EXPECT_EQ(application.openDocument(&path, 0), nullptr);

    // "Save" answers -1 for a document that is not modified.
    GAction save("File", "Save");
    SharedRef<FMessage> asking(new FMessage("CanInterpret"));
    asking->setObject("Action", &save, false);
    EXPECT_EQ(application.receiveMessage(asking), -1);
    // The same message is asked again, and only the modified flag has changed, so the answer goes
    // from -1 to 1.
    document->setModified(true);
    EXPECT_EQ(application.receiveMessage(asking), 1);

    // A path that cannot be written fails without touching the document.
    // (Its folder would have to be a plain file.)
    folder.write("plain", "not a folder");
    FNPath nowhere(ConstString(folder.windows("plain/x.num").c_str()), FPath::kFile);
    EXPECT_FALSE(application.saveDocument(document, &nowhere));
    // The flag was set above and must survive, or the user could close the document and lose the
    // unsaved change.
    EXPECT_TRUE(document->isModified());
    GRecentDocumentPaths::shared().clear();
}
} // namespace

namespace
{
TEST(GApplicationPreferencesTest, MaximumUndoReadsTextAsUnlimitedAndBranchesSwitch)
{
    UpdateHandler::instance(true);
    auto* manager = new GPreferenceManager;
    GPreferenceManager::setGlobal(manager);
    // The global setting keeps the manager alive from here on, so the pointer stays usable only
    // until setGlobal(nullptr) at the end.
    manager->release();
    GApplication::createApplicationPreferences(GApplication::kMaxUndoPreference |
                                               GApplication::kUndoBranchesPreference);
    GPreferenceValue* maximum = nullptr;
    GPreferenceValue* branches = nullptr;
    manager->getRoot()->forEachPreference([&](GPreference* preference) {
        auto* value = dynamic_cast<GPreferenceValue*>(preference);
        if (value && value->getName().equals16(u"Maximum Undo"))
            maximum = value;
        if (value && value->getName().equals16(u"Enable Undo Branches"))
            branches = value;
    });
    ASSERT_NE(maximum, nullptr);
    ASSERT_NE(branches, nullptr);

    // Set after the preferences were created, so the 50 seen in the editor shows that beginEdit
    // fetches the current count instead of one remembered from creation.
    GActionProcessor::setMaxUndoCount(50);
    UValue* edit = maximum->beginEdit();
    EXPECT_EQ(edit->getValue(), 50) << "the editor shows the program's count";
    edit->setString(u"no limit");
    String shown;
    edit->toString(shown);
    EXPECT_EQ(std::u16string(shown.text16()), u"\u221E");
    // Nothing reaches the program before apply. The unlimited value, shown as infinity, is then
    // translated to -1, the undo count that stands for no limit.
    maximum->apply();
    EXPECT_EQ(GActionProcessor::getMaxUndoCount(), -1);

    branches->beginEdit()->setValue(1);
    branches->apply();
    EXPECT_TRUE(GActionProcessor::areBranchesEnabled());
    // The edit is still open after apply, so it can be changed and applied a second time without
    // another beginEdit.
    branches->getEditValue()->setValue(0);
    branches->apply();
    EXPECT_FALSE(GActionProcessor::areBranchesEnabled());

    // The edits are dropped while the manager that holds the preferences is still installed.
    maximum->discardEdit();
    branches->discardEdit();
    GPreferenceManager::setGlobal(nullptr);
    // The undo limit belongs to the class, so it is set to unlimited for the tests that follow.
    GActionProcessor::setMaxUndoCount(-1);
}
} // namespace

namespace
{
TEST(GApplicationPreferencesTest, UsageProfilePageOffersTheSwitchTheSendButtonAndTheInfoLink)
{
    UpdateHandler::instance(true);
    auto* manager = new GPreferenceManager;
    GPreferenceManager::setGlobal(manager);
    manager->release();
    GApplication::createApplicationPreferences(GApplication::kUsageProfilePreferences);
    // The path to the page is a list of titles ended by a null pointer.
    const char16_t* general[] = {u"General", nullptr};
    GPreferenceEntry* page = manager->findPage(general, false);
    ASSERT_NE(page, nullptr);
    std::vector<std::string> names;
    GPrefLink* link = nullptr;
    page->forEachPreference(
        [&](GPreference* preference)
        {
            // The three entries share one sort key, so they stay together as a group on the page.
            EXPECT_EQ(std::string(preference->getSortKey().text8()), "usage profile");
            names.push_back(preference->getName().text8());
            if (auto* found = dynamic_cast<GPrefLink*>(preference))
                link = found;
        });
    EXPECT_EQ(names, (std::vector<std::string>{"Usage Profile", "Send Usage Profile to Velmorant",
                                               "Usage Profiling Info"}));
    ASSERT_NE(link, nullptr);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(std::u16string(link->getTarget()).rfind(u"https://", 0), 0u) << "a web page";
    GPreferenceManager::setGlobal(nullptr);
}
} // namespace
