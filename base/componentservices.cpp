/*
 * Holds the single registry pointer, null at first; setting it transfers no ownership.
 */
#include "base/componentservices.h"

namespace
{
ComponentLookup* globalRegistry = nullptr;
} // namespace

ComponentLookup* ComponentLookup::getRegistry()
{
    return globalRegistry;
}

void ComponentLookup::setRegistry(ComponentLookup* registry)
{
    globalRegistry = registry;
}
