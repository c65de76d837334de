/*
 * Makes a panel on demand and watches it without owning it, so the stored pointer is cleared when
 * the panel goes.
 */
#include "uploader/ppanelentry.h"

#include "ui/values/uview.h"

PPanelEntry::PPanelEntry(const char* name, CreateFunction create, void* data, std::int32_t id)
    : name(name), create(create), data(data), id(id)
{
}

PPanelEntry::~PPanelEntry()
{
    if (contents)
        contents->removeDependent(this);
}

UView* PPanelEntry::make()
{
    // The earlier contents would otherwise keep this entry as a dependent after the pointer to
    // them is replaced.
    if (contents)
        contents->removeDependent(this);
    contents = create ? create(data) : nullptr;
    if (contents)
        contents->addDependent(this);
    return contents;
}

void PPanelEntry::updateFrom(CmObject* changed, std::int32_t message)
{
    if (changed && changed == contents && message == 2)
    {
        contents->removeDependent(this);
        contents = nullptr;
    }
}
