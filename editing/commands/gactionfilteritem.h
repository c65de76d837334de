#pragma once

// GActionFilterItem: one filter the history window offers in its filter
// menu, under a name. The item deletes the filter when it was given the
// filter to own; the history window's list of registered filters holds
// one item per filter (registerActionFilter).
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"

class IActionFilter;

class GActionFilterItem : public CmObject
{
public:
    DECLARE_CLASS_NAMES(GActionFilterItem, CmObject)

    // With owns the item deletes the filter when it goes.
    GActionFilterItem(IActionFilter* filter, bool owns, const char16_t* name);
    ~GActionFilterItem() override;
    GActionFilterItem(const GActionFilterItem&) = delete;
    GActionFilterItem& operator=(const GActionFilterItem&) = delete;
    // An item has no copies: two would delete the filter both.
    CmObject* clone() const override { return nullptr; }

    IActionFilter* getFilter() const { return filter; }
    bool ownsFilter() const { return owns; }
    const String& getName() const { return name; }

private:
    IActionFilter* filter;
    bool owns;
    String name;
};
