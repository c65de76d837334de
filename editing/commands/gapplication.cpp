/*
 * Answers the standard File and Edit commands, opens and saves documents as binary archives, keeps
 * the menus in step with the undo history and the recent documents, and sets up the common
 * preferences. Commands arrive in receiveMessage as a question or as an order, and interpret
 * serves both. It works on the active document and on currentProcessor, which falls back to the
 * application's own processor and then to the global default. Menu items are found by tag, which
 * ties the menu methods together. The usage profile is loaded in run and written by a save hook.
 */
#include "editing/commands/gapplication.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gactionprocessor.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/commands/gdocument.h"
#include "editing/commands/gkeycommand.h"
#include "editing/commands/gmaxundovalue.h"
#include "editing/commands/gpreferencemanager.h"
#include "editing/commands/gpreferencevalue.h"
#include "editing/commands/gpreflink.h"
#include "editing/commands/grecentdocumentpaths.h"
#include "editing/commands/iactionprocessorprovider.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/objectfile.h"
#include "files/translator.h"
#include "files/ufileselector.h"
#include "ui/controls/uknob.h"
#include "ui/controls/uslider.h"
#include "ui/shell/shelldialogs.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenubar.h"
#include "ui/shell/utooltipcollection.h"
#include "ui/shell/uwindow.h"
#include "ui/values/ustringlistvalue.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace
{
constexpr const char* kGroup = "GApplication";
// The "Usage Profile" check box in createApplicationPreferences uses the same key in the same
// group; the two must stay equal, since run reads the switch from here.
constexpr const char* kUsageKey = "Usage Profile";
constexpr const char16_t* kUsageFile = u"Usage Profile";
constexpr const char* kUsageRoot = "UsageProfile";
// The maker's page that explains what the usage profile records; the link
// preference "Usage Profiling Info" opens it.
constexpr const char16_t* kUsageProfilingPage = u"https://www.velmorant.example/usage-profiling";
// interpret's answer for a message that is not one of the application's.
constexpr std::int32_t kNotMine = INT32_MIN;
constexpr std::int32_t kDocumentWindowType = 0;
// These tags must agree with the table in createMenuBar, where the tags up to kQuitTag belong to
// the File menu and the higher ones to the Edit menu.
constexpr std::int32_t kUndoTag = 8;
constexpr std::int32_t kRedoTag = 9;
constexpr std::int32_t kRevertTag = 6;
constexpr std::int32_t kQuitTag = 7;
constexpr std::uint32_t kRecentMenuFlag = 0x100;
// Two halves of 46 characters and the three dots between them add up to exactly this limit.
constexpr std::size_t kLongestRecentText = 95;
constexpr std::size_t kRecentTextHalf = 46;
constexpr std::int32_t kFewestEntries = 5;
constexpr std::int32_t kFewestUses = 20;

// Starts as null, and while it is null sendUsageProfile returns at once.
GApplication::MailOpener mailOpener = nullptr;

bool is(const GAction& action, const char* category, const char* name)
{
    return action.getCategory().equals8(category) && action.getName().equals8(name);
}

// The menu item of the tag in the menu or its submenus.
UMenuItem* findTagged(UMenu* menu, std::int32_t tag)
{
    if (!menu)
        return nullptr;
    for (UMenuItem* item : menu->getItems())
    {
        if (item->isSeparator())
            continue;
        // An item with a submenu is searched and not matched by its own tag. The comparison with
        // the menu itself prevents endless recursion when an item names the menu it is in.
        if (UMenu* sub = item->getSubMenu(); sub && sub != menu)
        {
            if (UMenuItem* found = findTagged(sub, tag))
                return found;
        }
        else if (item->getTag() == tag)
        {
            return item;
        }
    }
    return nullptr;
}

// Works on a copy, so the command's key stays as it is. Only the letters a to z change, as from z
// to Z; a key without a character passes through.
UKeyCode menuKey(const UKeyCode& key)
{
    UKeyCode shown = key;
    if (shown.character >= u'a' && shown.character <= u'z')
        shown.character = static_cast<char16_t>(shown.character - u'a' + u'A');
    return shown;
}

// The path is both the suggestion for the dialog and its result. False means that the dialog ended
// without a choice, and both callers then stop before they give the document a new path.
bool runSaveSelector(FNPath& path, GApplication& application)
{
    std::vector<const FFileType*> types;
    application.getDocumentFileTypes(0, types);
    UFileSelector selector(UFileSelector::kSaveFile, String(Translator::translate(u"Save As")), types, 0, &path);
    if (selector.run() < 1 || !selector.getPath(0))
        return false;
    path = *selector.getPath(0);
    return true;
}

// The usage profile is kept with the defaults.
void saveHook()
{
    GApplication* application = GApplication::get();
    if (!application)
        return;
    // The switch is written even while profiling is off; otherwise a user who turned it off would
    // find it on again at the next start. The counts themselves are written by saveUsageProfile,
    // which does nothing while it is off.
    if (FDefaults* group = FDefaultPool::instance().getDefaults(kGroup, 0, true))
        group->setInt(kUsageKey, application->isUsageProfiling() ? 1 : 0);
    application->saveUsageProfile();
}

bool registerRecentDocuments()
{
    UApplication* application = UApplication::get();
    // Without an application or its controller the list stays out of the defaults pool; the answer
    // is true either way.
    if (application && application->getController())
    {
        GRecentDocumentPaths& recent = GRecentDocumentPaths::shared();
        recent.addRef();
        FDefaultPool::instance().addEntry(&recent);
    }
    return true;
}

bool registerHooks()
{
    FDefaultPool::addSaveHook(saveHook);
    return true;
}
// The constant exists for the sake of the call that fills it: initialising it registers the save
// hook.
const bool hooksRegistered = registerHooks();
// This step needs the application and its controller, which cannot be counted on during static
// initialisation, so it is handed to a OneTimeProcedure and not called here.
OneTimeProcedure recentDocumentsProcedure(true, registerRecentDocuments, "GApplication", 50);

// The default keys of the standard commands.
constexpr GDefaultKey kDefaultKeys[] = {
    {"File", "New", 'N', 0, UKeyCode::kControl},
    {"File", "Open", 'O', 0, UKeyCode::kControl},
    {"File", "Close", 'W', 0, UKeyCode::kControl},
    {"File", "Save", 'S', 0, UKeyCode::kControl},
    {"File", "Save New Version", 'S', 0, UKeyCode::kControl | UKeyCode::kAlt},
    {"File", "Save As", 'S', 0, UKeyCode::kControl | UKeyCode::kShift},
    {"File", "Revert", 0, 0, 0},
    {"File", "Quit", 'Q', 0, UKeyCode::kControl},
    {"File", "Preferences", 0, 0, 0},
    {"File", "Key Commands", 0, 0, 0},
    {"Edit", "Undo", 'Z', 0, UKeyCode::kControl},
    {"Edit", "Redo", 'Z', 0, UKeyCode::kControl | UKeyCode::kShift},
    {"Edit", "History", 0, 0, 0},
    {"Edit", "Cut", 'X', 0, UKeyCode::kControl},
    {"Edit", "Copy", 'C', 0, UKeyCode::kControl},
    {"Edit", "Paste", 'V', 0, UKeyCode::kControl},
    {"Edit", "Delete", 0, UKeyCode::kDelete, 0},
    {"Edit", "Delete", 0, UKeyCode::kBackspace, 0},
    {"Edit", "Select All", 'A', 0, UKeyCode::kControl},
    {"Edit", "Select None", 'A', 0, UKeyCode::kControl | UKeyCode::kShift},
    {"Navigate", "Left", 0, UKeyCode::kLeft, 0},
    {"Navigate", "Right", 0, UKeyCode::kRight, 0},
    {"Navigate", "Up", 0, UKeyCode::kUp, 0},
    {"Navigate", "Down", 0, UKeyCode::kDown, 0},
    {"Navigate", "Add Left", 0, UKeyCode::kLeft, UKeyCode::kShift},
    {"Navigate", "Add Right", 0, UKeyCode::kRight, UKeyCode::kShift},
    {"Navigate", "Add Up", 0, UKeyCode::kUp, UKeyCode::kShift},
    {"Navigate", "Add Down", 0, UKeyCode::kDown, UKeyCode::kShift},
    {"Navigate", "Top", 0, UKeyCode::kHome, 0},
    {"Navigate", "Bottom", 0, UKeyCode::kEnd, 0},
    {"Navigate", "Toggle Selection", 0, UKeyCode::kSpace, UKeyCode::kControl},
    {"Navigate", "More", 0, 35, UKeyCode::kControl},
    {"Navigate", "Less", 0, 37, UKeyCode::kControl},
};
} // namespace

GApplication::GApplication(std::int32_t mode, const char16_t* name, IPlatformEventHandler* handler)
    : UApplication(mode, name, handler), defaultProcessor(new GActionProcessor)
{
    // The new processor becomes the global default and the current one, so commands and menus have
    // a history to work with from the start. Its first reference belongs to this object and is
    // given back in the destructor.
    GActionProcessorBase::setDefault(defaultProcessor);
    currentProcessor = defaultProcessor;
    GRecentDocumentPaths::shared().setOwner(this);
}

GApplication::~GApplication()
{
    // "UpdateEditMenus" and the like may still wait for delivery.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(this);
    if (UController* controller = getController())
        controller->removeIdleListener(this);
    // The processor is kept in a local and the members are cleared first, so nothing reaches it
    // through the application while it goes away. The global default is cleared only if it is
    // still this processor, as another may have been set since.
    GActionProcessor* processor = defaultProcessor;
    defaultProcessor = nullptr;
    currentProcessor = nullptr;
    ownProcessor = nullptr;
    if (GActionProcessorBase::getDefault() == processor)
        GActionProcessorBase::setDefault(nullptr);
    processor->release();
    GPreferenceManager::setGlobal(nullptr);
    // The owner is reset only if it is still this application, so that an owner set later stays.
    if (GRecentDocumentPaths::shared().getOwner() == this)
        GRecentDocumentPaths::shared().setOwner(nullptr);
    setAuxiliaryObject(nullptr);
    // Gives back the reference that the list has held since addRecentDocumentsMenu; a copy of the
    // pointer in the File menu has a reference of its own.
    for (UMenu* menu : recentMenus)
        menu->release();
    UsageProfiler::clear(usage);
}

GApplication* GApplication::get()
{
    // Null when there is no application or when it is of another class, so callers have to test
    // the result.
    return dynamic_cast<GApplication*>(UApplication::get());
}

void GApplication::run()
{
    // The switch has to be read before the profile, because loadUsageProfile does nothing while
    // profiling is off. Starting at 0 means that a missing defaults group does not turn it on.
    std::int32_t stored = 0;
    if (FDefaults* group = FDefaultPool::instance().getDefaults(kGroup, 0, false))
        group->getIntValue(kUsageKey, stored);
    if (stored != 0)
        setUsageProfiling(true);
    loadUsageProfile();
    UApplication::run();
    updateRecentDocumentsMenus(nullptr);
}

// ---- Commands ----

std::int32_t GApplication::receiveMessage(FMessage* message)
{
    if (message->isNamed("UpdateEditMenus"))
    {
        // In mode 1 the windows have menu bars of their own, which are updated one by one; in
        // other modes the main menu bar is updated, and it follows currentProcessor.
        if (getMode() != 1)
        {
            if (UController* controller = getController())
                updateEditMenus(controller->getMainMenuBar(), currentProcessor);
        }
        else if (UDesktop* desktop = UDesktop::get())
        {
            // Each window's menu bar follows the history of its controller.
            for (UWindow* window : desktop->getWindows())
            {
                UMenuBar* bar = window->getMenuBar();
                // A window whose controller does not offer the provider interface keeps its menus
                // as they are.
                QueryPtr<IActionProcessorProvider> provider(window->getControllerObject());
                if (bar && provider)
                    updateEditMenus(bar, provider->getActionProcessor());
            }
        }
        return 1;
    }
    if (message->isNamed("ServiceAction"))
    {
        const char* command = message->getString8("Command");
        if (!command || std::strcmp(command, "OpenFile") != 0)
            return 0;
        // Both casts give null for a missing object or one of another class, and openFileFromShell
        // turns a null path down. The answer is 1 whether or not the file could be opened.
        openFileFromShell(dynamic_cast<FNPath*>(message->getObject("Path")),
                          dynamic_cast<FNPath*>(message->getObject("ProjectDir")));
        return 1;
    }
    const bool perform = message->isNamed("Interpret");
    if (perform || message->isNamed("CanInterpret"))
    {
        const std::int32_t answer = interpret(message, perform);
        // kNotMine lies outside the answers -1, 0 and 1 that interpret gives for the commands it
        // knows, so it can tell the base class to take over without hiding one of them.
        if (answer != kNotMine)
            return answer;
    }
    return UApplication::receiveMessage(message);
}

// One set of branches serves both messages: with perform false a branch only reports whether the
// command could run, with perform true it carries it out. A new branch therefore has to test
// perform before it changes anything, or merely asking about the command would run it.
std::int32_t GApplication::interpret(FMessage* message, bool perform)
{
    auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
    if (!action)
        return kNotMine;
    UController* controller = getController();
    if (is(*action, "File", "New"))
    {
        if (perform)
            newDocument(0);
        return 1;
    }
    if (is(*action, "File", "Open"))
    {
        if (!perform)
            return 1;
        // The cursor has to be set back on every outcome. With a null path openDocument asks the
        // user for the file, and a cancelled dialog comes back here just as a success does.
        if (controller)
            controller->setWaitCursor(true);
        openDocument(static_cast<FNPath*>(nullptr), 0);
        if (controller)
            controller->setWaitCursor(false);
        return -1;
    }
    if (is(*action, "File", "Close"))
    {
        UDesktop* desktop = UDesktop::get();
        UWindow* window = desktop ? desktop->findWindowByType(kDocumentWindowType) : nullptr;
        if (!window)
            return -1;
        if (!perform)
            return window->canClose() ? 1 : 0;
        window->close();
        return -1;
    }
    if (is(*action, "File", "Save") || is(*action, "File", "Save New Version"))
    {
        GDocument* document = getActiveDocument();
        // An unmodified document is not written again, so "Save New Version" makes no new file for
        // it either.
        if (!document || !document->isModified())
            return -1;
        if (perform)
            saveActiveDocument(is(*action, "File", "Save New Version"));
        return 1;
    }
    if (is(*action, "File", "Save As"))
    {
        if (!getActiveDocument())
            return -1;
        if (!perform)
            return 1;
        return saveActiveDocumentAs() ? 1 : -1;
    }
    if (is(*action, "File", "Revert"))
    {
        GDocument* document = getActiveDocument();
        // Reverting needs a file to go back to. This test also guarantees the path that
        // revertActiveDocument reads without asking again.
        if (!document || !document->getPath())
            return -1;
        if (!perform)
            return 1;
        revertActiveDocument();
        return -1;
    }
    if (is(*action, "File", "Preferences"))
    {
        GPreferenceManager* preferences = GPreferenceManager::getGlobal();
        if (!preferences)
            return -1;
        if (perform)
            preferences->openEditor(nullptr);
        return 1;
    }
    if (is(*action, "File", "Key Commands"))
    {
        GCommandManager* manager = GCommandManager::instance();
        if (!manager)
            return -1;
        if (perform)
            manager->openEditor();
        return 1;
    }
    if (is(*action, "File", "Quit"))
    {
        if (perform && controller)
            controller->requestQuit(0);
        return 1;
    }
    if (is(*action, "Edit", "Undo") || is(*action, "Edit", "Redo"))
    {
        const bool undo = is(*action, "Edit", "Undo");
        // The question looks at the action that would be undone or redone, so the command is
        // available only when there is one.
        if (!perform)
            return currentProcessor && (undo ? currentProcessor->getUndoAction() : currentProcessor->getRedoAction())
                       ? 1
                       : 0;
        if (currentProcessor)
            static_cast<void>(undo ? currentProcessor->undo() : currentProcessor->redo());
        return 1;
    }
    return kNotMine;
}

bool GApplication::saveActiveDocument(bool newVersion)
{
    // The caller must have made sure that there is an active document, as interpret does; it is
    // used here without a test.
    GDocument* document = getActiveDocument();
    FNPath path;
    if (const FNPath* current = document->getPath())
    {
        path = *current;
        // Changes only the copy; the document keeps its old path until setPath below.
        if (newVersion)
            path.makeUniqueName();
    }
    else
    {
        document->suggestPath(path);
        if (!runSaveSelector(path, *this))
            return false;
    }
    // The path goes to the document first and saveDocument is called with null, because only a
    // save to the document's own path is entered in the recent documents.
    document->setPath(&path);
    return saveDocument(document, nullptr);
}

bool GApplication::saveActiveDocumentAs()
{
    GDocument* document = getActiveDocument();
    FNPath path;
    const bool hadPath = document->getPath() != nullptr;
    FNPath oldPath;
    if (hadPath)
    {
        path = *document->getPath();
        oldPath = path;
    }
    else
    {
        document->suggestPath(path);
    }
    if (!runSaveSelector(path, *this))
        return false;
    document->setPath(&path);
    // A failed save gives the document back the path it had, or none if it had none, so a later
    // Save does not aim at a file that was not written.
    if (!saveDocument(document, nullptr))
        document->setPath(hadPath ? &oldPath : nullptr);
    return true;
}

bool GApplication::revertActiveDocument()
{
    GDocument* document = getActiveDocument();
    ShellDialogs* dialogs = ShellDialogs::get();
    // Only the answer 1, for "Revert", goes on. Any other answer, or a program without dialogs,
    // leaves the document as it is.
    if (!dialogs || dialogs->runAlert(Translator::translate(u"Revert to the previously saved version?"), 1,
                                      Translator::translate(u"Revert"), Translator::translate(u"Cancel"),
                                      nullptr, nullptr) != 1)
        return false;
    UController* controller = getController();
    if (controller)
        controller->setWaitCursor(true);
    // The path is copied because the document that holds it is closed further down. The file is
    // first opened as a second document, and the old one is closed only if that worked, so an
    // unreadable file does not cost the user the current contents.
    FNPath path(*document->getPath());
    const bool reverted = openDocument(&path, 1) != nullptr;
    if (reverted)
        document->close();
    if (controller)
        controller->setWaitCursor(false);
    return reverted;
}

// ---- Documents ----

GDocument* GApplication::newDocument(std::int32_t)
{
    // Makes no document and answers null; interpret does not look at the result.
    return nullptr;
}

GDocument* GApplication::openDocument(FNPath* path, std::int32_t flags)
{
    // Declared outside the block because path may point to it until the end of the method.
    FNPath chosen(FPath::kFile);
    if (!path)
    {
        FNPath start(String(u""), FNPath::kSettingsFolder, FPath::kFolder, nullptr, false);
        // The dialog starts from the path kept under "Project", and the file chosen there becomes
        // the next one kept under that name.
        start.getDefaultPath("Project");
        std::vector<const FFileType*> types;
        getDocumentFileTypes(1, types);
        UFileSelector selector(UFileSelector::kOpenFile, String(Translator::translate(u"Open")), types, 0, &start);
        if (selector.run() < 1 || !selector.getPath(0))
            return nullptr;
        chosen = *selector.getPath(0);
        chosen.setDefaultPath("Project");
        // With flags 0, choosing a file that is already open yields the open document and no
        // second copy. A path given by the caller skips this search; revertActiveDocument relies
        // on that when it opens the same file again.
        if (flags == 0)
            for (GDocument* open : documents)
                if (open->getPath() && open->getPath()->isSamePath(chosen))
                    return open;
        path = &chosen;
    }
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    FStream* stream = fileSystem.openStream(path, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    if (!stream)
        return nullptr;
    GDocument* document = nullptr;
    {
        // The inner block ends the archive before its stream is closed. In the reverse order the
        // archive's destructor would run with a stream that is already gone.
        FBinaryObjectArchive archive(stream, false);
        CmObject* read = archive.readObject("GDocument", false);
        document = dynamic_cast<GDocument*>(read);
        // An object of another class has been read and belongs to this method, so it must be
        // released or it would leak.
        if (!document && read)
            read->release();
    }
    fileSystem.closeStream(stream);
    if (!document)
        return nullptr;
    document->setPath(path);
    // Loading is finished only when the document has set itself up; if it cannot, it is released
    // and the caller gets null, as for an unreadable file.
    if (!document->initAfterLoad())
    {
        document->release();
        return nullptr;
    }
    // Comes after setPath and initAfterLoad, so that nothing they changed leaves a freshly loaded
    // document marked as modified.
    document->setModified(false);
    if (document->getPath())
        addRecentDocument(*document->getPath());
    return document;
}

bool GApplication::saveDocument(GDocument* document, FNPath* path)
{
    if (!document)
        return false;
    // A given path wins over the document's own; with neither the save fails. Writing to a given
    // path leaves the recent documents alone, as the test of path further down shows, while
    // documentSaved follows every successful write.
    const FNPath* target = path ? path : document->getPath();
    if (!target)
        return false;
    // The file system takes a path that is not const, so it gets a copy and the document's path
    // stays untouched.
    FNPath file(*target);
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    FStream* stream = fileSystem.openFile(&file, FFileStream::kRead | FFileStream::kWrite, nullptr);
    if (!stream)
        return false;
    bool written = false;
    {
        FBinaryObjectArchive archive(stream, true);
        written = archive.writeObject(document, false);
    }
    fileSystem.closeStream(stream);
    // Leaves before documentSaved, so after a failed write the document is not told that it was
    // saved.
    if (!written)
        return false;
    if (!path && document->getPath())
        addRecentDocument(*document->getPath());
    document->documentSaved();
    return true;
}

// Callers pass 1 when opening and 0 when saving. This version ignores the number and offers one
// type for both.
void GApplication::getDocumentFileTypes(std::int32_t, std::vector<const FFileType*>& types)
{
    types.push_back(&getDocumentFileType());
}

const FFileType& GApplication::getDocumentFileType()
{
    // Static because getDocumentFileTypes hands out its address, which has to stay valid after the
    // call.
    static const FFileType type;
    return type;
}

bool GApplication::isDocumentFile(FNPath& path)
{
    // Asks for the same types as the open dialog, so a file is accepted from the shell only if its
    // type is offered there too.
    std::vector<const FFileType*> types;
    getDocumentFileTypes(1, types);
    const FFileType& type = path.getFileType();
    return std::any_of(types.begin(), types.end(), [&type](const FFileType* listed) { return listed->isEqual(type); });
}

bool GApplication::openFileFromShell(FNPath* path, FNPath*)
{
    // Evaluated from left to right: a null path or a file of a foreign type ends the chain before
    // anything is opened.
    return path && isDocumentFile(*path) && openDocument(path, 0) != nullptr;
}

void GApplication::addDocument(GDocument* document)
{
    // Null and documents already listed are ignored, so the list has no duplicates. It holds plain
    // pointers without a reference, so a document has to be removed before it goes away.
    if (document && std::find(documents.begin(), documents.end(), document) == documents.end())
        documents.push_back(document);
}

void GApplication::removeDocument(GDocument* document)
{
    documents.erase(std::remove(documents.begin(), documents.end(), document), documents.end());
}

// ---- Menus ----

UMenuBar* GApplication::createMenuBar()
{
    UMenuBar* bar = UApplication::createMenuBar();
    struct Binding
    {
        std::int32_t tag;
        const char* category;
        const char* name;
        const char* itemName;
    };
    static constexpr Binding kBindings[] = {
        {1, "File", "New", "kNewMenuItem"},
        {2, "File", "Open", "kOpenMenuItem"},
        {3, "File", "Close", "kCloseMenuItem"},
        {4, "File", "Save", "kSaveMenuItem"},
        {5, "File", "Save As", "kSaveAsMenuItem"},
        {6, "File", "Revert", "kRevertMenuItem"},
        {7, "File", "Quit", "quit item"},
        {8, "Edit", "Undo", "kUndoMenuItem"},
        {9, "Edit", "Redo", "kRedoMenuItem"},
        {10, "Edit", "Cut", "kCutMenuItem"},
        {11, "Edit", "Copy", "kCopyMenuItem"},
        {12, "Edit", "Paste", "kPasteMenuItem"},
        {13, "Edit", "Delete", "kDeleteMenuItem"},
        {14, "Edit", "Select All", "kSelectAllMenuItem"},
        {15, "Edit", "Select None", "kSelectNoneMenuItem"},
    };
    // Tags 1 to 7 are looked up in the File menu and 8 to 15 in the Edit menu. A tag without an
    // item is skipped, so a program may leave standard items out.
    for (const Binding& binding : kBindings)
        if (UMenuItem* item = bindMenuItem(binding.tag <= kQuitTag ? getFileMenu() : getEditMenu(), binding.tag,
                                           binding.category, binding.name))
            item->setName(binding.itemName);
    if (UMenu* file = getFileMenu())
    {
        if (UMenuItem* revert = findTagged(file, kRevertTag))
        {
            // The three insertions share this index, so the last one ends up on top. With Revert
            // at index 5, the separator lands at 6, Preferences at 7 and Key Commands at 8.
            const std::int32_t after = file->indexOf(revert) + 1;
            addCommandMenuItem(file, "File", "Key Commands", Translator::translate(u"Key Commands..."), after);
            if (UMenuItem* preferences =
                    addCommandMenuItem(file, "File", "Preferences", Translator::translate(u"Preferences..."), after))
                preferences->setName("preferences item");
            file->insertItem(after, u"~-~", 0, nullptr);
        }
    }
    return bar;
}

void GApplication::removeMenuTarget(CmObject* target)
{
    auto* menu = dynamic_cast<UMenu*>(target);
    const auto found = std::find(recentMenus.begin(), recentMenus.end(), menu);
    // For a listed menu of recent documents the list's reference is given back and the base class
    // is not asked. Any other target, null included, goes on to the base class.
    if (menu && found != recentMenus.end())
    {
        recentMenus.erase(found);
        menu->release();
        return;
    }
    UApplication::removeMenuTarget(target);
}

UMenuItem* GApplication::addCommandMenuItem(UMenu* menu, const char* category, const char* name,
                                            const char16_t* title, std::int32_t index)
{
    return menu ? menu->insertCommandItem(category, name, title, index) : nullptr;
}

UMenuItem* GApplication::bindMenuItem(UMenu* menu, std::int32_t tag, const char* category, const char* name)
{
    UMenuItem* item = findTagged(menu, tag);
    if (item)
        bindCommandToItem(item, category, name, nullptr);
    return item;
}

void GApplication::bindCommandToItem(UMenuItem* item, const char* category, const char* name,
                                     const char16_t* title)
{
    GCommandManager* manager = GCommandManager::instance();
    // Without a manager, an item or a command the method stops here and the menu item keeps its
    // present state.
    GCommand* command = manager && item ? manager->getCommand(category, name, title) : nullptr;
    if (!command)
        return;
    item->setCommand(command, false);
    // A command without a menu state marks its item kHiddenFixed. The next test adds kHidden for a
    // disabled command only where that mark is absent.
    item->setFlag(UMenuItem::kHiddenFixed, !command->getMenuState());
    if (!command->isEnabled() && (item->getFlags() & UMenuItem::kHiddenFixed) == 0)
        item->setFlag(UMenuItem::kHidden, true);
    std::vector<GKeyCommand*> keys;
    // A command may have several keys, as "Delete" has in kDefaultKeys; the item shows the first
    // one collected.
    if (manager->collectKeys(category, name, keys))
        item->setShortcut(menuKey(keys.front()->getKey()));
}

UMenu* GApplication::addRecentDocumentsMenu(const char16_t* title)
{
    // The list holds the new menu's reference; the File menu takes one of
    // its own.
    auto* menu = new UMenu(title, 0, nullptr);
    menu->setFlag(kRecentMenuFlag, true);
    recentMenus.push_back(menu);
    UMenu* file = getFileMenu();
    // Outside mode 0 the menu is filled but not inserted anywhere; placing it is left to the
    // caller, who gets the pointer.
    if (getMode() != 0)
    {
        updateRecentDocumentsMenus(menu);
    }
    else if (file)
    {
        UMenuItem* quit = findTagged(file, kQuitTag);
        const std::int32_t quitIndex = quit ? file->indexOf(quit) : -1;
        menu->addRef();
        if (quitIndex > 0)
        {
            // Both go in at the same index, the separator second, so that it ends up above the
            // menu. With Quit at 9, the separator takes 8 and the menu 9, while the item that
            // stood at 8 moves to 10 and Quit to 11.
            file->insertItemAt(menu, quitIndex - 1);
            file->insertItem(quitIndex - 1, u"~-~", 0, nullptr);
        }
        else
        {
            file->addItem(u"~-~", 0, nullptr);
            file->appendItem(menu);
        }
    }
    return menu;
}

void GApplication::addRecentDocument(const FNPath& path)
{
    if (GRecentDocumentPaths::shared().addPath(path))
        updateRecentDocumentsMenus(nullptr);
}

void GApplication::updateRecentDocumentsMenus(UMenu* only)
{
    GRecentDocumentPaths& recent = GRecentDocumentPaths::shared();
    // A given menu is rebuilt alone, which addRecentDocumentsMenu uses for a new one; null
    // rebuilds every menu in the list.
    std::vector<UMenu*> menus = only ? std::vector<UMenu*>{only} : recentMenus;
    for (UMenu* menu : menus)
    {
        menu->removeAll();
        // Serves as the item's tag, counted from 0, and as its visible number, counted from 1: the
        // third path has tag 2 and a title that starts with "3". Menu and list must therefore keep
        // the same order.
        std::int32_t index = 0;
        for (FNPath* path : recent.getPaths())
        {
            String full;
            path->getFullPath(full);
            std::u16string text(full.text16());
            // A path of 120 characters keeps its first 46 and its last 46, so the beginning and
            // the file name's end stay readable; one of exactly 95 is left whole.
            if (text.size() > kLongestRecentText)
                text = text.substr(0, kRecentTextHalf) + u"..." + text.substr(text.size() - kRecentTextHalf);
            const std::u16string number = String(std::to_string(index + 1).c_str()).text16();
            const std::u16string title = number + u" " + text;
            // The number in front is the item's access key.
            menu->addItem(title.c_str(), index, &recent)->setIcon(static_cast<char16_t>(u'1' + index));
            ++index;
        }
        // With no recent documents the menu stays in place but is disabled.
        menu->setFlag(UMenuItem::kEnabled, index > 0);
    }
}

void GApplication::updateEditMenus(UMenuBar* bar, GActionProcessorBase* processor)
{
    if (!bar)
        return;
    const String undoWord(Translator::translate(u"Undo"));
    const String redoWord(Translator::translate(u"Redo"));
    std::int32_t updated = 0;
    // Stops after the menu in which the second item was updated, so the remaining menus are not
    // searched.
    for (std::int32_t index = 0; index < bar->countMenus() && updated < 2; ++index)
    {
        UMenu* menu = bar->getMenuAt(index);
        for (std::int32_t tag : {kUndoTag, kRedoTag})
        {
            UMenuItem* item = findTagged(menu, tag);
            const String& word = tag == kUndoTag ? undoWord : redoWord;
            if (!item)
                continue;
            const std::u16string title(item->getTitle().text16());
            const std::u16string wordText(word.text16());
            // An item that has the tag but another title is left alone. The new title starts with
            // the same word, as in "Undo Move", so the item is recognised again at the next
            // update.
            if (title.compare(0, wordText.size(), wordText) != 0)
                continue;
            GAction* action = nullptr;
            // Without a processor, or while it is suspended, both items fall back to the bare word
            // and are disabled.
            if (processor && !processor->isSuspended())
                action = tag == kUndoTag ? processor->getUndoAction() : processor->getRedoAction();
            std::u16string shown = wordText;
            if (action)
                shown += u" " + std::u16string(action->getTitle().text16());
            item->setTitle(shown.c_str());
            item->setFlag(UMenuItem::kEnabled, action != nullptr);
            ++updated;
        }
    }
}

// ---- Action processors ----

GActionProcessorBase* GApplication::getOwnOrDefaultActionProcessor() const
{
    return ownProcessor ? ownProcessor : GActionProcessorBase::getDefault();
}

void GApplication::setActionProcessor(GActionProcessorBase* processor)
{
    // Null does not mean "no history": it returns to the application's own processor, or to the
    // global default without one. If that is already current, no menu update is posted.
    GActionProcessorBase* next = processor ? processor : getOwnOrDefaultActionProcessor();
    if (next == currentProcessor)
        return;
    currentProcessor = next;
    GActionProcessorBase::postUpdateEditMenus();
}

void GApplication::setOwnActionProcessor(GActionProcessorBase* processor)
{
    GActionProcessorBase* previous = ownProcessor;
    ownProcessor = processor;
    // A new own processor takes over if the global default was current; with null, the default
    // takes over if the former own processor was current. In other cases the current processor
    // stays, so one chosen through setActionProcessor is not pushed aside.
    GActionProcessorBase* next = currentProcessor;
    if (processor && currentProcessor == GActionProcessorBase::getDefault())
        next = processor;
    else if (!processor && currentProcessor == previous)
        next = GActionProcessorBase::getDefault();
    if (next != currentProcessor)
    {
        currentProcessor = next;
        GActionProcessorBase::postUpdateEditMenus();
    }
}

void GApplication::processorDestroyed(GActionProcessorBase* processor)
{
    // Cleared first, so that the fallback below cannot return the processor that is going away.
    // The global default may still be that processor, which is why the result is compared again
    // and replaced by null.
    if (ownProcessor == processor)
        ownProcessor = nullptr;
    if (currentProcessor == processor)
    {
        currentProcessor = getOwnOrDefaultActionProcessor();
        if (currentProcessor == processor)
            currentProcessor = nullptr;
    }
}

// ---- Usage profile ----

void GApplication::recordUsage(const char* category, const char* name, std::int32_t count)
{
    // The test sits here, so callers can report each use without asking whether profiling is on.
    if (usageProfiling)
        UsageProfiler::record(usage, category, name, count);
}

void GApplication::loadUsageProfile()
{
    if (!usageProfiling)
        return;
    // The profiler works directly on the usage list, so loading fills it in place. The result is
    // dropped on purpose: having no stored profile is not treated as an error.
    UsageProfiler profiler(&usage);
    static_cast<void>(loadObjectFile(String(kUsageFile), kUsageRoot, &profiler));
}

void GApplication::saveUsageProfile()
{
    if (!usageProfiling)
        return;
    UsageProfiler profiler(&usage);
    static_cast<void>(saveObjectFile(String(kUsageFile), kUsageRoot, &profiler, false));
}

void GApplication::setMailOpener(MailOpener opener)
{
    mailOpener = opener;
}

void GApplication::sendUsageProfile()
{
    if (!mailOpener)
        return;
    std::int64_t total = 0;
    for (UsageProfile* entry : usage)
        total += entry->getCount();
    // Either limit is enough to stop: four entries with 100 uses are too few, and so are ten
    // entries with 19 uses. Five entries with 20 uses pass.
    if (static_cast<std::int32_t>(usage.size()) < kFewestEntries || total < kFewestUses)
    {
        std::u16string text(Translator::translate(
            u"Too few actions, yet (less than %d). Continue working with the program and try again later."));
        const std::size_t mark = text.find(u"%d");
        // A translation may lack the mark, and replace would throw for npos. The 20 is written out
        // here and has to follow kFewestUses by hand.
        if (mark != std::u16string::npos)
            text.replace(mark, 2, u"20");
        if (ShellDialogs* dialogs = ShellDialogs::get())
            dialogs->runAlert(text.c_str(), 0, nullptr, nullptr, nullptr, nullptr);
        return;
    }
    const bool wasProfiling = usageProfiling;
    // saveUsageProfile does nothing while profiling is off, so it is switched on for this one call
    // and then put back to the user's setting.
    usageProfiling = true;
    saveUsageProfile();
    usageProfiling = wasProfiling;
    FNPath saved(String(u"Usage Profile.xml"), FNPath::kSettingsFolder, FPath::kFile, nullptr, false);
    FNPath sent(String(u"Sent Usage Profile.xml"), FNPath::kSettingsFolder, FPath::kFile, nullptr, false);
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    // A file from an earlier sending is removed first, so that the rename below finds its name
    // free.
    if (fileSystem.exists(&sent))
        fileSystem.removeFile(&sent);
    // Cleared after saving, so the uses handed over now are not counted again in the next profile.
    UsageProfiler::clear(usage);
    fileSystem.rename(&saved, String(u"Sent Usage Profile.xml"));
    mailOpener(u"usage-profile@velmorant.example", getTitle().c_str());
}

void GApplication::setAuxiliaryObject(CmObject* object)
{
    // The new object is retained before the old one is released; if the same object is set again,
    // the reverse order could destroy it in between. Null just drops the object held, as the
    // destructor does.
    if (object)
        object->addRef();
    if (auxiliary)
        auxiliary->release();
    auxiliary = object;
}

// ---- Standard keys and preferences ----

void GApplication::registerDefaultKeyCommands()
{
    // The count is taken from the table, so a new row in kDefaultKeys needs no change here.
    // Without a command manager nothing is registered.
    if (GCommandManager* manager = GCommandManager::instance())
        manager->registerDefaultKeys(kDefaultKeys, static_cast<std::int32_t>(std::size(kDefaultKeys)));
}

void GApplication::createApplicationPreferences(std::int32_t flags)
{
    GPreferenceManager* manager = GPreferenceManager::getGlobal();
    if (!manager)
        return;
    // A page is a path of titles that ends with a null pointer; "controls" is thus the page
    // "Controls" inside "Editing".
    const char16_t* general[] = {Translator::translate(u"General"), nullptr};
    const char16_t* editing[] = {Translator::translate(u"Editing"), nullptr};
    const char16_t* controls[] = {Translator::translate(u"Editing"), Translator::translate(u"Controls"), nullptr};
    auto add = [manager](GPreferenceValue* preference, const char* key, const char* sortKey,
                         GPreferenceManager::Path page) {
        // Without a key the preference is not tied to a stored default, as for the send button,
        // which has no setting to keep.
        if (key)
            preference->setDefaultsKey(kGroup, key);
        manager->addPreference(preference, page, sortKey);
    };
    if (flags & kKnobModePreference)
    {
        const char16_t* modes[] = {Translator::translate(u"Circular"), Translator::translate(u"Relative Circular"),
                                   Translator::translate(u"Linear"), nullptr};
        auto* value = new UStringListValue(modes);
        auto* preference = new GPreferenceValue(
            GPreferenceValue::kOptionMenu, Translator::translate(u"Knob Mode"),
            [](UValue* knob, std::int32_t apply) {
                // The callback works in both directions, like those below: with apply set it
                // carries the value into the program, otherwise it fills the value from the
                // program's present state.
                if (apply)
                {
                    // The position in the list of titles is used as the mode number, so the order
                    // of the titles must match the knob's modes.
                    UKnob::setKnobMode(static_cast<std::int16_t>(knob->getValue()));
                    if (GApplication* application = GApplication::get())
                        application->setKnobMode(knob->getValue());
                }
                else
                {
                    knob->setValue(UKnob::getKnobMode());
                }
            },
            1003, value);
        // Gives back the reference from new, which has to wait until the preference has been built
        // with the value.
        value->release();
        add(preference, "Knob Mode", "z Controls", controls);
    }
    if (flags & kSliderModePreference)
    {
        const char16_t* modes[] = {Translator::translate(u"Jump (Control)"),
                                   Translator::translate(u"Touch (Control)"), Translator::translate(u"Ramp"),
                                   Translator::translate(u"Relative"), nullptr};
        auto* value = new UStringListValue(modes);
        auto* preference = new GPreferenceValue(
            GPreferenceValue::kOptionMenu, Translator::translate(u"Slider Mode"),
            [](UValue* slider, std::int32_t apply) {
                // As for the knob, the position in the titles is the mode number, so the titles
                // cannot be reordered on their own.
                if (apply)
                    USlider::setSliderMode(static_cast<std::int16_t>(slider->getValue()));
                else
                    slider->setValue(USlider::getSliderMode());
            },
            1005, value);
        value->release();
        add(preference, "Slider Mode", "z Controls", controls);
    }
    if (flags & kShowTipsPreference)
        add(new GPreferenceValue(
                GPreferenceValue::kCheckBox, Translator::translate(u"Show Tips"),
                [](UValue* tips, std::int32_t apply) {
                    if (apply)
                        setToolTipsEnabled(tips->getValue() != 0);
                    else
                        tips->setValue(areToolTipsEnabled() ? 1 : 0);
                },
                1000),
            "Show Tips", "edit", general);
    if (flags & kDragDelayPreference)
    {
        auto* value = new UIntValue(0, 500);
        auto* preference = new GPreferenceValue(
            GPreferenceValue::kValueBox, Translator::translate(u"Drag Delay"),
            [](UValue* delay, std::int32_t apply) {
                UApplication* application = UApplication::get();
                UController* controller = application ? application->getController() : nullptr;
                // Without a controller there is nothing to read from or write to, so the value
                // stays as it is in both directions.
                if (!controller)
                    return;
                if (apply)
                    controller->setDragDelay(delay->getValue());
                else
                    delay->setValue(controller->getDragDelay());
            },
            1004, value);
        value->release();
        preference->setUnit(u"ms");
        add(preference, "Drag Delay", "edit", editing);
    }
    if (flags & kMaxUndoPreference)
    {
        auto* value = new GMaxUndoValue(1, 100000);
        auto* preference = new GPreferenceValue(
            GPreferenceValue::kValueBox, Translator::translate(u"Maximum Undo"),
            [](UValue* count, std::int32_t apply) {
                // The top of the range stands for a negative count: choosing 100000 passes -1 on,
                // and a negative count is shown as the top value. A count of 50 goes through
                // unchanged both ways.
                if (apply)
                    GActionProcessor::setMaxUndoCount(count->getValue() == count->getMax() ? -1 : count->getValue());
                else
                    count->setValue(GActionProcessor::getMaxUndoCount() < 0 ? count->getMax()
                                                                            : GActionProcessor::getMaxUndoCount());
            },
            1001, value);
        value->release();
        add(preference, "Maximum Undo", "edit undo", general);
    }
    if (flags & kUndoBranchesPreference)
        add(new GPreferenceValue(
                GPreferenceValue::kCheckBox, Translator::translate(u"Enable Undo Branches"),
                [](UValue* branches, std::int32_t apply) {
                    if (apply)
                        GActionProcessor::setBranchesEnabled(branches->getValue() > 0);
                    else
                        branches->setValue(GActionProcessor::areBranchesEnabled() ? 1 : 0);
                },
                1002),
            "Undo Branches", "edit undo", general);
    if (flags & kUsageProfilePreferences)
    {
        add(new GPreferenceValue(
                GPreferenceValue::kCheckBox, Translator::translate(u"Usage Profile"),
                [](UValue* profiling, std::int32_t apply) {
                    // The callback captures nothing and looks the application up at each call, so
                    // it can also be called when there is none.
                    GApplication* application = GApplication::get();
                    if (!application)
                        return;
                    if (apply)
                        application->setUsageProfiling(profiling->getValue() != 0);
                    else
                        profiling->setValue(application->isUsageProfiling() ? 1 : 0);
                },
                1006),
            "Usage Profile", "usage profile", general);
        add(new GPreferenceValue(
                GPreferenceValue::kButton, Translator::translate(u"Send Usage Profile to Velmorant"),
                [](UValue* button, std::int32_t apply) {
                    // Only a press sends the profile. The value goes back to 0 in either
                    // direction, so the button does not stay down and the next press is again a
                    // change.
                    if (apply && button->getValue() != 0)
                        if (GApplication* application = GApplication::get())
                            application->sendUsageProfile();
                    button->setValue(0);
                },
                1008),
            nullptr, "usage profile", general);
        // Goes to the manager directly, because a link has no value and needs no key in the
        // defaults.
        manager->addPreference(
            new GPrefLink(Translator::translate(u"Usage Profiling Info"), kUsageProfilingPage), general,
            "usage profile");
    }
}
