#pragma once

// idText: a 16-byte ID in its text form, as the remote-call messages and
// service names of this library write it.

#include "base/fuid.h"

#include <string>

inline std::string idText(const FUID& id)
{
    char text[FUID::kStringSize];
    id.toString(text);
    return text;
}
