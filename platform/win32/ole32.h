#pragma once

// COM services: GUID creation. Later parts add COM initialisation and the
// creation of system objects by class ID.

#include "platform/win32/wintypes.h"

// Fills the GUID with a new random (version 4) identifier from the system's
// random source. Returns S_OK, or E_FAIL when no random bytes were available.
HRESULT CoCreateGuid(GUID* guid);
