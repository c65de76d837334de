#pragma once

// ActiveSchemeScope: makes a scheme the active (building) scheme for a
// scope and puts the previous one back on every way out. A null scheme
// leaves the active one as it is.
//
// Threads: main thread only, as the active scheme is.

#include "ui/graphics/uscheme.h"

class ActiveSchemeScope
{
public:
    explicit ActiveSchemeScope(UScheme* scheme)
        : previous(UScheme::getActive(nullptr)), changed(scheme != nullptr)
    {
        if (changed)
            UScheme::setActive(scheme);
    }
    ~ActiveSchemeScope()
    {
        if (changed)
            UScheme::setActive(previous);
    }
    ActiveSchemeScope(const ActiveSchemeScope&) = delete;
    ActiveSchemeScope& operator=(const ActiveSchemeScope&) = delete;

private:
    UScheme* previous;
    bool changed;
};
