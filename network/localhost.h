#pragma once

// The local host's name and IPv4 addresses, and host texts in dotted form.

#include "base/fstring.h"

class CmContainer;

// Makes the list owning and appends one CmString per address of the local
// host ("%d.%d.%d.%d", in the resolver's order); hostName gets the host's
// name. False when the name or its addresses cannot be found.
bool getLocalHostAddresses(CmContainer& list, String& hostName);

// "INADDR_ANY" gives 0.0.0.0, a dotted address its normal form, any other
// text the first address it resolves to. False, out unchanged, when the
// lookup fails.
bool toDottedAddress(const char* host, String& out);
