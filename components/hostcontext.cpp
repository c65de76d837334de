/*
 * Forwards interface requests to borrowed service objects; addService drops null pointers, so
 * queryInterface can call each entry without a test.
 */
#include "components/hostcontext.h"

#include "platform/win32/wintypes.h"

HostContext& HostContext::instance()
{
    static HostContext context;
    return context;
}

void HostContext::addService(FUnknown* service)
{
    if (service)
        services.push_back(service);
}

std::int32_t HostContext::queryInterface(const FUID& iid, void** obj)
{
    for (FUnknown* service : services)
        if (service->queryInterface(iid, obj) == S_OK)
            return S_OK;
    *obj = nullptr;
    return E_NOINTERFACE;
}
