/*
 * Keeps one list of listeners for the whole program and tells them of a reloaded description.
 */
#include "ui/graphics/skinlistener.h"

#include <algorithm>

namespace
{
std::vector<SkinListener*>& listeners()
{
    // Made on the first call, so listeners constructed during static initialisation can already
    // join.
    static std::vector<SkinListener*> list;
    return list;
}
} // namespace

SkinListener::SkinListener(bool listen) : listening(listen)
{
    if (listening)
        listeners().push_back(this);
}

SkinListener::~SkinListener()
{
    if (listening)
        std::erase(listeners(), this);
}

void SkinListener::descriptionReloaded()
{
    // A copy, since listeners may come and go while they are told.
    const std::vector<SkinListener*> snapshot = listeners();
    // Looked up by address, without touching a listener that may be gone.
    for (SkinListener* listener : snapshot)
        if (std::find(listeners().begin(), listeners().end(), listener) != listeners().end())
            listener->skinReloaded();
}
