/*
 * Keeps one borrowed registry pointer for the whole program, null until set.
 */
#include "base/componentcategories.h"

namespace
{
ComponentCategories* installed = nullptr;
}

ComponentCategories* ComponentCategories::get()
{
    return installed;
}

void ComponentCategories::set(ComponentCategories* registry)
{
    installed = registry;
}
