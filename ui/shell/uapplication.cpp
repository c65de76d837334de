/*
 * Takes the application from construction through a fixed start-up order to the controller's loop,
 * and tears it down again. Each stage of run relies on the ones before it, and a refusal on the
 * way returns before the loop is entered. The menu tables, the tag ranges in getStandardMenuItem
 * and the tags receiveMessage answers form one numbering, so they must change together. The menus
 * are held by reference count, by the application and by the bar it builds, while the controller
 * is owned outright and deleted in the destructor.
 */
#include "ui/shell/uapplication.h"

#include "base/fmessage.h"

#include "base/fthread.h"
#include "base/onetimeprocedure.h"
#include "base/updatehandler.h"
#include "files/fnpath.h"
#include "files/languagetable.h"
#include "files/standardfolders.h"
#include "files/translatedtext.h"
#include "files/translator.h"
#include "files/useralert.h"
#include "platform/win32.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/fskinmanager.h"
#include "ui/shell/iplatformeventhandler.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/ueventhandler.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenubar.h"
#include "ui/shell/uwindowmanager.h"
#include "ui/shell/uwindowmenu.h"
#include "ui/values/commandlookup.h"
#include "ui/values/ukeycode.h"

#include <atomic>
#include <ctime>

namespace
{
std::int32_t splashTime = 8000;
// Read once, when run loads the translator; a change after that has no effect.
bool translationEnabled = true;
// The last value nextUniqueTime gave out. It is atomic so that two threads asking at once cannot
// get the same number.
std::atomic<std::uint32_t> lastUniqueTime{0};
} // namespace

UApplication::UApplication(std::int32_t mode, const char16_t* name, IPlatformEventHandler* handler)
    : mode(mode)
{
    UpdateHandler::instance();
    setName(name);
    // Set before the hook and the controller are made, so code running in their constructors can
    // already reach the application through get(); getController() still answers null at that
    // point.
    theApplication = this;
    eventHook = new UEventHandler;
    controller = new UController(mode, handler);
    if (controller->isQuitting())
        startFailed = true;
}

UApplication::~UApplication()
{
    // The loader thread works on this object, so it has to end before anything here is taken
    // apart.
    finishSkinLoading();
    closeAbout();
    FSkinManager::setGlobal(nullptr);
    // theApplication is still set while the controller goes, so code run by its destructor can
    // still call get().
    delete controller;
    controller = nullptr;
    for (UMenu** menu : {&fileMenu, &editMenu})
        if (*menu)
        {
            (*menu)->release();
            *menu = nullptr;
        }
    eventHook->release();
    eventHook = nullptr;
    OneTimeProcedure::freeLists();
    // A second application made meanwhile would have replaced the pointer, which must then stay.
    if (theApplication == this)
        theApplication = nullptr;
}

void UApplication::setName(const char16_t* newName)
{
    if (newName)
    {
        name = newName;
        return;
    }
    static TranslatedText defaultName("Application");
    name = defaultName.text();
}

void UApplication::setVersion(const char16_t* version, const char16_t* build)
{
    versionText = version ? version : u"";
    buildText = build ? build : u"";
}

void UApplication::run()
{
    if (controller->isQuitting())
    {
        startFailed = true;
        return;
    }
    // The schemes first: loading the translation may tell the user of a
    // damaged translation document, and an alert needs the schemes' colours
    // and fonts to be read (without them it is drawn black). The schemes
    // depend on the system's language, not on the translation.
    createSchemes();
    // The flag goes in inverted: load gets true when translation is switched off.
    if (Translator* translator = Translator::instance())
        translator->load(!translationEnabled);
    // Templates lay out for the wider texts of the Asian languages under
    // this symbol.
    if (LanguageTable::isAsian(LanguageTable::instance().uiLanguageIndex()))
        UIWizard::instance()->addSymbol("Language:Asia");

    // Taken before the splash opens, so the start hook and the procedures count towards the splash
    // time: if they need 5000 ms of the default 8000, the wait lasts about 3000 more.
    const std::uint32_t splashStart = GetTickCount();
    showAbout(true);
    if (!startApplication() || controller->isQuitting())
    {
        // The start hook refused or asked to quit: nothing more starts.
        startFailed = true;
        closeAbout();
        OneTimeProcedure::freeLists();
        return;
    }
    if (!OneTimeProcedure::runInit(99))
    {
        closeAbout();
        OneTimeProcedure::freeLists();
        startFailed = true;
        return;
    }
    if (UMenuBar* bar = createMenuBar())
    {
        controller->setMainMenuBar(bar);
        // Gives up the reference createMenuBar handed over; the application's own menu pointers
        // are counted separately.
        bar->release();
    }
    waitForSplash(splashStart);
    // A quit asked for during the wait ends run here without marking the start as failed; a splash
    // still open is then closed by the destructor.
    if (controller->isQuitting())
        return;
    completeStartup();
    controller->runMain(this);
}

void UApplication::waitForSplash(std::uint32_t splashStart)
{
    while (isSplashShown())
    {
        // A mouse button or modifier key held down cuts the splash short.
        if (controller->getMouseButtons() != 0 || controller->getModifiers() != 0)
            return;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to
        // 0x00000100 it gives 512 ms.
        if (static_cast<std::int32_t>(GetTickCount() - splashStart) > splashTime)
            return;
        Sleep(20);
    }
}

bool UApplication::startApplication()
{
    return OneTimeProcedure::runInit(0);
}

void UApplication::completeStartup()
{
    OneTimeProcedure::runInit(100);
    String folderPath;
    // Without a folder, or when its full path cannot be had, the current directory stays as it
    // was.
    if (const FNPath* folder = getApplicationFolder(); folder && folder->getFullPath(folderPath))
        SetCurrentDirectoryW(folderPath.text16());
    // A program that cannot have its skin does not start.
    if (finishSkinLoading() == kSkinLoadFailed)
        controller->requestQuit(0);
    closeAbout();
}

bool UApplication::createSchemes()
{
    UScheme::createApplicationSchemes();
    return true;
}

bool UApplication::canQuit(std::int32_t)
{
    return true;
}

void UApplication::showAbout(bool splash)
{
    // A splash request does nothing here, so splashWindow stays null and waitForSplash returns at
    // once unless a program overrides this.
    if (!splash)
        showAlert(ConstString(getName().c_str()));
}

std::int32_t UApplication::receiveMessage(FMessage* message)
{
    constexpr std::int64_t kQuitTag = 7;
    constexpr std::int64_t kAboutTag = 16;
    if (!message)
        return 0;
    const bool select = message->isNamed("MenuSelect");
    if (!select && !message->isNamed("MenuCanSelect"))
        return 0;
    const std::int64_t tag = message->getInt("Tag");
    if (tag != kQuitTag && tag != kAboutTag)
        return 0;
    if (select && tag == kQuitTag)
        controller->requestQuit(0);
    else if (select)
        showAbout(false);
    // For "MenuCanSelect" this answer is the whole effect: 1 without any action.
    return 1;
}

bool UApplication::openDocument(const char16_t*, std::int32_t)
{
    return false;
}

bool UApplication::openDocuments(const std::vector<std::u16string>& paths)
{
    bool opened = false;
    // openDocument stands left of the || so that it runs for each path; the other way round, the
    // first success would skip the rest.
    for (const std::u16string& path : paths)
        opened = openDocument(path.c_str(), 0) || opened;
    return opened;
}

bool UApplication::canOpenDocument(const char16_t*)
{
    return false;
}

bool UApplication::handleKey(const UKeyCode& key)
{
    // The controller is null during construction and after its deletion, hence the test.
    if (UMenuBar* bar = controller ? controller->getMainMenuBar() : nullptr; bar && bar->handleKey(key))
        return true;
    CommandKeys* keys = getCommandKeys();
    return keys && keys->fireKey(key);
}

UMenuBar* UApplication::createMenuBar()
{
    struct Entry
    {
        TranslatedText title;
        std::int32_t tag; // 0: a separator
        // A letter goes in the first field with the control modifier; Delete has no character and
        // uses the second field instead. An empty one means no shortcut.
        UKeyCode shortcut;
        const char* name; // the item's name, by which programs find it
    };
    constexpr std::uint8_t ctrl = UKeyCode::kControl;
    static Entry fileEntries[] = {
        {TranslatedText("New"), 1, {u'N', 0, ctrl}, "kNewMenuItem"},
        {TranslatedText("Open..."), 2, {u'O', 0, ctrl}, "kOpenMenuItem"},
        {TranslatedText("Close"), 3, {u'W', 0, ctrl}, "kCloseMenuItem"},
        {TranslatedText("~-~"), 0, {}, nullptr},
        {TranslatedText("Save"), 4, {u'S', 0, ctrl}, "kSaveMenuItem"},
        {TranslatedText("Save As..."), 5, {}, "kSaveAsMenuItem"},
        {TranslatedText("Revert"), 6, {}, "kRevertMenuItem"},
        {TranslatedText("~-~"), 0, {}, nullptr},
        {TranslatedText("Quit"), 7, {u'Q', 0, ctrl}, "quit item"},
    };
    static Entry editEntries[] = {
        {TranslatedText("Undo"), 8, {u'Z', 0, ctrl}, "kUndoMenuItem"},
        {TranslatedText("Redo"), 9, {u'Y', 0, ctrl}, "kRedoMenuItem"},
        {TranslatedText("~-~"), 0, {}, nullptr},
        {TranslatedText("Cut"), 10, {u'X', 0, ctrl}, "kCutMenuItem"},
        {TranslatedText("Copy"), 11, {u'C', 0, ctrl}, "kCopyMenuItem"},
        {TranslatedText("Paste"), 12, {u'V', 0, ctrl}, "kPasteMenuItem"},
        {TranslatedText("Delete"), 13, {0, UKeyCode::kDelete, 0}, "kDeleteMenuItem"},
        {TranslatedText("~-~"), 0, {}, nullptr},
        {TranslatedText("Select All"), 14, {u'A', 0, ctrl}, "kSelectAllMenuItem"},
        {TranslatedText("Select None"), 15, {}, "kSelectNoneMenuItem"},
    };
    static TranslatedText fileTitle("File");
    static TranslatedText editTitle("Edit");
    // The items send to the application (not counted: the application
    // outlives its menus).
    const auto build = [this](const TranslatedText& title, std::uint32_t flags, Entry* entries, std::size_t count)
    {
        auto* menu = new UMenu(title.text(), flags, nullptr);
        for (std::size_t i = 0; i < count; ++i)
        {
            // The separator rows' own title is not used, and skipping on keeps their null name
            // away from setName.
            if (entries[i].tag == 0)
            {
                menu->addItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
                continue;
            }
            UMenuItem* item = menu->addItem(entries[i].title.text(), entries[i].tag, this);
            item->setShortcut(entries[i].shortcut);
            item->setName(entries[i].name);
        }
        return menu;
    };
    // Lets createMenuBar run more than once: the application drops its references to the earlier
    // menus, while an earlier bar keeps its own.
    for (UMenu** menu : {&fileMenu, &editMenu})
        if (*menu)
            (*menu)->release();
    fileMenu = build(fileTitle, 0, fileEntries, std::size(fileEntries));
    editMenu = build(editTitle, UMenuItem::kKeepEnabled, editEntries, std::size(editEntries));
    auto* bar = new UMenuBar;
    for (UMenu* menu : {fileMenu, editMenu})
    {
        menu->addRef(); // the bar's reference; the application keeps its own
        bar->addMenu(menu);
    }
    return bar;
}

void UApplication::removeMenuTarget(CmObject* target)
{
    // The type test guards the cast below, since any object may be passed in.
    if (target && target->isTypeOf("UMenu", true) && UWindowManager::hasInstance())
        UWindowManager::instance()->forgetMenu(static_cast<UMenu*>(target));
}

UMenuItem* UApplication::getStandardMenuItem(std::int32_t tag)
{
    // These bounds follow the tables in createMenuBar: File holds 1 to 7, Edit 8 to 15. An item
    // added to either needs them adjusted.
    constexpr std::int32_t kLastFileTag = 7;
    constexpr std::int32_t kLastEditTag = 15;
    constexpr std::int32_t kAboutTag = 16;
    UMenu* menu = nullptr;
    if (tag >= 1 && tag <= kLastFileTag)
        menu = fileMenu;
    else if (tag > kLastFileTag && tag <= kLastEditTag)
        menu = editMenu;
    else if (tag == kAboutTag)
    {
        UMenuBar* bar = controller ? controller->getMainMenuBar() : nullptr;
        menu = bar ? bar->getWindowMenu() : nullptr;
    }
    return menu ? menu->findItemByTag(tag) : nullptr;
}

void UApplication::setSplashTime(std::int32_t milliseconds)
{
    splashTime = milliseconds;
}

void UApplication::setTranslationEnabled(bool enabled)
{
    translationEnabled = enabled;
}

std::uint32_t UApplication::nextUniqueTime()
{
    // The product is formed in 64 bits, then cut to 32. Tick milliseconds do not turn over with
    // the calendar second, so the candidate can fall back: ticks 5999 and 6000 within one second
    // add 999, then 0.
    const auto candidate = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)) * 1000u +
                                                      GetTickCount() % 1000u);
    std::uint32_t previous = lastUniqueTime.load();
    std::uint32_t next = 0;
    do
    {
        // A candidate that is not ahead gives way to the previous value plus one: with 1500 for
        // both, the result is 1501. When another thread stored first, the failed exchange reloads
        // previous and the choice is made again.
        next = candidate > previous ? candidate : previous + 1;
    } while (!lastUniqueTime.compare_exchange_weak(previous, next));
    return next;
}
