#include "app/quellbridgeapp.h"

#include "app/loaderwindow.h"
#include "app/presetpoolbridge.h"
#include "app/settingssave.h"
#include "files/fdefaultpool.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/ucontroller.h"
#include "uploader/pport.h"
#include "uploader/pportregistry.h"
#include "uploader/pstudio.h"

QuellbridgeApp::QuellbridgeApp(IPlatformEventHandler* handler)
    : UApplication(1, u"Quellbridge Firmware Uploader", handler)
{
    // Device presets live in the program's preset pool.
    PresetPoolBridge::install();
    // The studio is the process's one; it makes itself the current one.
    static_cast<void>(new PStudio);
}

QuellbridgeApp::~QuellbridgeApp()
{
    if (PStudio* studio = PStudio::instance())
    {
        studio->stopStudio();
        studio->removeAllDevices();
        studio->release();
        PStudio::setInstance(nullptr);
    }
}

bool QuellbridgeApp::startApplication()
{
    // The user's settings first: the loader, added by its start-up
    // procedure, connects the ports stored there. A missing file is a first
    // start; the pool is in use either way and is written at the end.
    // Without a settings folder the user hears of it first; the program
    // runs on, reading no settings and saving none.
    static_cast<void>(tellSettingsFolderProblem());
    FDefaultPool& defaults = FDefaultPool::instance();
    static_cast<void>(defaults.load());
    defaults.afterLoad();
    if (PStudio* studio = PStudio::instance())
        static_cast<void>(studio->startStudio());
    PPortRegistry& registry = PPortRegistry::instance();
    for (std::int32_t i = 0; i < registry.countRegistered(); ++i)
        if (PPort* port = registry.registeredAt(i))
            port->setEnabled(true);
    return true;
}

void QuellbridgeApp::runMain()
{
    mainStarted = true;
    const String& first = handedOverPath.isEmpty() ? firmwarePath : handedOverPath;
    static_cast<void>(runLoaderWindow(kLoaderSetupTemplate, first.text16()));
    // Written while the devices and their ports are still there ("Port
    // Setup" stores the settings of the registered ports). A failed write
    // keeps the previous file and is told.
    static_cast<void>(saveSettings());
    if (UController* controller = UController::get())
        static_cast<void>(controller->requestQuit(0));
}

bool QuellbridgeApp::openDocument(const char16_t* path, std::int32_t flags)
{
    if (openInLoaderWindow(path))
        return true;
    if (mainStarted || !(flags & MsEventHandler::kHandedOverDocument) || !path || !*path)
        return false;
    handedOverPath.assign(path);
    return true;
}

int createAndRunApplication(const ConstString& firmwarePath)
{
    auto* application = new QuellbridgeApp;
    application->setFirmwarePath(firmwarePath);
    application->run();
    const auto* handler =
        dynamic_cast<const MsEventHandler*>(application->getController()->getEventHandler());
    const bool notTaken = application->hasStartFailed() && handler && handler->documentNotTaken();
    application->release();
    return notTaken ? 1 : 0;
}
