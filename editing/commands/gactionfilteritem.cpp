/*
 * Keeps a filter under a name, and deletes it on destruction only if the item owns it.
 */
#include "editing/commands/gactionfilteritem.h"

#include "editing/commands/iaction.h"

GActionFilterItem::GActionFilterItem(IActionFilter* filter, bool owns, const char16_t* name)
    : filter(filter), owns(owns)
{
    // A null name becomes an empty one.
    this->name.assign16(name ? name : u"");
}

GActionFilterItem::~GActionFilterItem()
{
    if (owns)
        delete filter;
}
