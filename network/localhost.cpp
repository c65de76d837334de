/*
 * Asks the system's resolver for the local host's addresses and for the address behind a host
 * text. Both functions copy four raw address bytes out of the resolver's entry and let
 * dottedAddress write them. The sockets library must already be started.
 */
#include "network/localhost.h"

#include "base/cmcontainer.h"
#include "base/cmstring.h"
#include "network/nstream.h"
#include "platform/win32/ws2_32.h"

#include <cstring>

bool getLocalHostAddresses(CmContainer& list, String& hostName)
{
    char name[128] = {};
    if (gethostname(name, sizeof name) != 0)
        return false;
    // Set before the address lookup, so a false answer can still leave hostName changed.
    hostName.assign8(name);
    const hostent* entry = gethostbyname(name);
    if (!entry || !entry->h_addr_list)
        return false;
    list.setOwnership(CmContainer::kOwning);
    for (char** address = entry->h_addr_list; *address; ++address)
    {
        std::uint32_t value = 0;
        std::memcpy(&value, *address, 4);
        list.add(new CmString(dottedAddress(value).text8()));
    }
    return true;
}

bool toDottedAddress(const char* host, String& out)
{
    if (!host)
        return false;
    if (std::strcmp(host, "INADDR_ANY") == 0)
    {
        out.assign8("0.0.0.0");
        return true;
    }
    std::uint32_t address = inet_addr(host);
    if (address == INADDR_NONE)
    {
        const hostent* entry = gethostbyname(host);
        if (!entry || !entry->h_addr_list || !entry->h_addr_list[0])
            return false;
        std::memcpy(&address, entry->h_addr_list[0], 4);
    }
    out.assign(dottedAddress(address));
    return true;
}
