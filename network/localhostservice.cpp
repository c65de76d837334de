/*
 * Hands out the local host's addresses as plain text pointers backed by members, so they outlive
 * the call. The constructor starts the sockets library, and the destructor stops it only if that
 * start succeeded, which keeps the library's start count balanced.
 */
#include "network/localhostservice.h"

#include "base/cmstring.h"
#include "network/localhost.h"
#include "platform/win32/ws2_32.h"

namespace
{

FUnknown* createService()
{
    return static_cast<ILocalHostService*>(new LocalHostService);
}

MetaClass serviceByID(nullptr, createService, &ILocalHostService::iid);

} // namespace

LocalHostService::LocalHostService()
{
    WSADATA data;
    started = WSAStartup(makeSocketVersion(2, 2), &data) == 0;
}

LocalHostService::~LocalHostService()
{
    if (started)
        WSACleanup();
}

std::int32_t LocalHostService::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == ILocalHostService::iid)
    {
        addRef();
        *obj = static_cast<ILocalHostService*>(this);
        return 0;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t LocalHostService::getLocalAddresses(const char** addresses, std::int32_t capacity,
                                                 const char** hostName)
{
    if (!started || !addresses || capacity < 1)
        return 1;
    // The list is appended to below, so the former texts go first; this ends the pointers of the
    // previous answer.
    addressTexts.removeAll();
    if (!getLocalHostAddresses(addressTexts, hostNameText))
    {
        addresses[0] = nullptr;
        if (hostName)
            *hostName = nullptr;
        return 1;
    }
    std::int32_t filled = 0;
    // One slot is kept for the null: capacity 4 with five addresses gives three texts and a null
    // at index 3, capacity 1 only the null.
    for (; filled < capacity - 1 && filled < addressTexts.count(); ++filled)
        addresses[filled] = static_cast<CmString*>(addressTexts.at(filled))->text8();
    addresses[filled] = nullptr;
    if (hostName)
        *hostName = hostNameText.text8();
    return 0;
}
