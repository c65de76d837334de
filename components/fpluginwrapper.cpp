/*
 * Keeps the program's wrapper records in one list held by a function-local static, so records can
 * be registered while other statics are still being built. Each record's creation reference
 * belongs to the list until removeAll or the end of the program releases it.
 */
#include "components/fpluginwrapper.h"

namespace
{
// Releases the records at exit.
struct WrapperList
{
    std::vector<FPluginWrapper*> records;
    ~WrapperList()
    {
        for (FPluginWrapper* record : records)
            record->release();
    }
};
} // namespace

FPluginWrapper::FPluginWrapper(const char* name, const FUID& interfaceID, CreateFunction create)
    : name(name ? name : ""), interfaceID(interfaceID), create(create)
{
}

std::vector<FPluginWrapper*>& FPluginWrapper::list()
{
    static WrapperList wrappers;
    return wrappers.records;
}

void FPluginWrapper::registerByName(const char* category, CreateFunction create)
{
    list().push_back(new FPluginWrapper(category, FUID(), create));
}

void FPluginWrapper::registerByInterface(const FUID& interfaceID, CreateFunction create)
{
    list().push_back(new FPluginWrapper(nullptr, interfaceID, create));
}

const std::vector<FPluginWrapper*>& FPluginWrapper::all()
{
    return list();
}

void FPluginWrapper::removeAll()
{
    // The list is emptied before the first release, so nothing reached from a release finds a
    // record that is gone.
    std::vector<FPluginWrapper*> records;
    records.swap(list());
    for (FPluginWrapper* record : records)
        record->release();
}
