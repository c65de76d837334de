/*
 * Makes one static object available under the interface's class ID and turns its two calls into
 * runAlert calls. The static MetaClass hands out createService, which returns that object.
 */
#include "ui/shell/alertservice.h"

#include "base/metaclass.h"
#include "platform/win32/wintypes.h"
#include "ui/shell/ualertcontroller.h"

namespace
{
FUnknown* createService()
{
    return &AlertService::instance();
}

MetaClass serviceByID(nullptr, createService, &IAlertService::iid);
} // namespace

AlertService& AlertService::instance()
{
    // Built on the first call, so it exists even when another static initialiser asks for it
    // early.
    static AlertService service;
    return service;
}

std::int32_t AlertService::queryInterface(const FUID& iid, void** obj)
{
    if (!obj)
        return E_INVALIDARG;
    // FUnknown gets the same pointer as IAlertService, so both queries agree on identity.
    if (iid == IAlertService::iid || iid == FUnknown::iid)
    {
        *obj = static_cast<IAlertService*>(this);
        return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
}

std::int32_t AlertService::showWarning(const char16_t* message, const char16_t* button1Text,
                                       const char16_t* button2Text, const char16_t* button3Text)
{
    // The null stands for notAgain: a warning has no such answer to return.
    return runAlert(message, UAlertController::kWarning, button1Text, button2Text, button3Text, nullptr);
}

std::int32_t AlertService::showQuestion(const char16_t* message, const char16_t* button1Text,
                                        const char16_t* button2Text, const char16_t* button3Text,
                                        bool* notAgain)
{
    return runAlert(message, UAlertController::kQuestion, button1Text, button2Text, button3Text, notAgain);
}
