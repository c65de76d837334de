#include "app/quellbridgeapp.h"

#include "app/loaderwindow.h"
#include "app/presetpoolbridge.h"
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
    static_cast<void>(runLoaderWindow());
    if (UController* controller = UController::get())
        static_cast<void>(controller->requestQuit(0));
}

int createAndRunApplication()
{
    auto* application = new QuellbridgeApp;
    application->run();
    application->release();
    return 0;
}
