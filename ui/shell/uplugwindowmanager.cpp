/*
 * Lets a plug-in's window factory work as one of the host's own. The static MetaClass entry
 * creates the manager by ID; registerFactory wraps the plug-in's factory in a UPlugWindowFactory,
 * which counts it and forwards to it, and unregisterFactory finds that wrapper by the plug-in's
 * ID. The manager object has no fields of its own, since the registrations lie with
 * UWindowManager.
 */
#include "ui/shell/uplugwindowmanager.h"

#include "base/metaclass.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/uwindowmanager.h"
#include "ui/values/icontroller.h"

#include <cstring>

namespace
{
FUnknown* createPlugWindowManager()
{
    return static_cast<IPlugWindowManager*>(new UPlugWindowManager);
}

MetaClass plugWindowManagerByID(nullptr, createPlugWindowManager, &IPlugWindowManager::iid);
} // namespace

UPlugWindowFactory::UPlugWindowFactory(IPlugWindowFactory* factory) : plugFactory(factory)
{
    if (plugFactory)
        plugFactory->addRef();
}

UPlugWindowFactory::~UPlugWindowFactory()
{
    if (plugFactory)
        plugFactory->release();
}

const char* UPlugWindowFactory::getWindowClassName()
{
    return plugFactory ? plugFactory->getID() : nullptr;
}

bool UPlugWindowFactory::isFactoryOf(UWindow* window)
{
    const char* id = getWindowClassName();
    return window && id && window->getSettingsName().equals8(id);
}

bool UPlugWindowFactory::acceptsWindow(UWindow* window, std::int32_t mode)
{
    return window && plugFactory && plugFactory->canStore(window->asInterface(), mode) == 0;
}

UWindow* UPlugWindowFactory::createWindow(std::int32_t mode)
{
    FUnknown* made = plugFactory ? plugFactory->createWindow(mode) : nullptr;
    if (!made)
        return nullptr;
    // The plug-in returns some object, not a UWindow, so the window is looked up by the object's
    // controller. It stays null if there is no IController or the desktop finds no window for it.
    // Both references taken here are given up again.
    UWindow* window = nullptr;
    void* controller = nullptr;
    if (made->queryInterface(IController::iid, &controller) == 0 && controller)
    {
        if (UDesktop* desktop = UDesktop::get())
            window = desktop->findWindowByController(static_cast<IController*>(controller));
        static_cast<IController*>(controller)->release();
    }
    made->release();
    return window;
}

// The plug-in is asked first; if it declines, the base class writes nothing.
bool UPlugWindowFactory::storeAttributes(UWindow* window, FAttributes* attributes, std::int32_t mode)
{
    return acceptsWindow(window, mode) && UWindowFactory::storeAttributes(window, attributes, mode);
}

std::int32_t UPlugWindowManager::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IPlugWindowManager::iid)
    {
        addRef();
        *obj = static_cast<IPlugWindowManager*>(this);
        return 0;
    }
    return FObject::queryInterface(iid, obj);
}

std::int32_t UPlugWindowManager::registerFactory(IPlugWindowFactory* factory)
{
    // The new factory registers itself with the window manager, which keeps
    // it; this reference is given up.
    (new UPlugWindowFactory(factory))->release();
    return 0;
}

std::int32_t UPlugWindowManager::unregisterFactory(IPlugWindowFactory* factory)
{
    const char* id = factory ? factory->getID() : nullptr;
    UWindowManager* manager = UWindowManager::instance();
    UWindowFactory* registered = id ? manager->findFactoryByID(id) : nullptr;
    // The ID may belong to a factory that isn't a plug-in's wrapper; that one stays registered and
    // the answer is 1.
    if (!registered || !registered->isTypeOf("UPlugWindowFactory", false))
        return 1;
    manager->removeFactory(registered);
    return 0;
}
