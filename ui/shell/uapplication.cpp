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

#include <atomic>
#include <ctime>

namespace
{
UApplication* theApplication = nullptr;
std::int32_t splashTime = 8000;
bool translationEnabled = true;
std::atomic<std::uint32_t> lastUniqueTime{0};
} // namespace

UApplication::UApplication(std::int32_t mode, const char16_t* name, IPlatformEventHandler* handler)
    : mode(mode)
{
    UpdateHandler::instance();
    setName(name);
    theApplication = this;
    eventHook = new UEventHandler;
    controller = new UController(mode, handler);
    if (controller->isQuitting())
        startFailed = true;
}

UApplication::~UApplication()
{
    finishSkinLoading();
    closeAbout();
    FSkinManager::setGlobal(nullptr);
    delete controller;
    controller = nullptr;
    eventHook->release();
    eventHook = nullptr;
    OneTimeProcedure::freeLists();
    if (theApplication == this)
        theApplication = nullptr;
}

UApplication* UApplication::get()
{
    return theApplication;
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
    if (Translator* translator = Translator::instance())
        translator->load(!translationEnabled);
    // Templates lay out for the wider texts of the Asian languages under
    // this symbol.
    if (LanguageTable::isAsian(LanguageTable::instance().uiLanguageIndex()))
        UIWizard::instance()->addSymbol("Language:Asia");
    createSchemes();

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
    waitForSplash(splashStart);
    if (controller->isQuitting())
        return;
    completeStartup();
    controller->runMain(this);
}

void UApplication::waitForSplash(std::uint32_t splashStart)
{
    while (isSplashShown())
    {
        if (controller->getMouseButtons() != 0 || controller->getModifiers() != 0)
            return;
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
    return 1;
}

bool UApplication::openDocument(const char16_t*, std::int32_t)
{
    return false;
}

bool UApplication::openDocuments(const std::vector<std::u16string>& paths)
{
    bool opened = false;
    for (const std::u16string& path : paths)
        opened = openDocument(path.c_str(), 0) || opened;
    return opened;
}

bool UApplication::canOpenDocument(const char16_t*)
{
    return false;
}

bool UApplication::handleKey(const UKeyCode&)
{
    return false;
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
    const auto candidate = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)) * 1000u +
                                                      GetTickCount() % 1000u);
    std::uint32_t previous = lastUniqueTime.load();
    std::uint32_t next = 0;
    do
    {
        next = candidate > previous ? candidate : previous + 1;
    } while (!lastUniqueTime.compare_exchange_weak(previous, next));
    return next;
}
