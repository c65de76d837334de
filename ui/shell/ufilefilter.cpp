/*
 * Keeps the program's file filters in one list of counted references and searches it front to back
 * by file type or by name. Registration accepts any object and filterAt sorts out the non-filters
 * at lookup, so both searches skip them. An index therefore counts every registered object, and
 * getFileFilter can answer null below countFileFilters.
 */
#include "ui/shell/ufilefilter.h"

#include "base/ffiletype.h"
#include "base/tarray.h"

#include <cstring>

namespace
{

// Holds a reference to each registered object until exit.
class FileFilterList
{
public:
    FileFilterList() = default;
    FileFilterList(const FileFilterList&) = delete;
    FileFilterList& operator=(const FileFilterList&) = delete;
    ~FileFilterList()
    {
        for (std::int32_t i = 0; i < objects.count(); ++i)
            (*objects.at(i))->release();
    }

    void add(CmObject* object)
    {
        // The list's reference is taken before the add and given back when the array does not take
        // the element, so the count stays balanced.
        object->addRef();
        if (!objects.add(object))
            object->release();
    }
    [[nodiscard]] std::int32_t count() const { return objects.count(); }
    [[nodiscard]] UFileFilter* filterAt(std::int32_t index)
    {
        CmObject* object = *objects.at(index);
        return object && object->isTypeOf("UFileFilter", true) ? static_cast<UFileFilter*>(object) : nullptr;
    }

private:
    TArray<CmObject*> objects{0, 10};
};

FileFilterList& fileFilters()
{
    // Built on the first call, so a registration made during another file's static initialisation
    // already finds a working list.
    static FileFilterList list;
    return list;
}

} // namespace

void registerFileFilter(CmObject* filter)
{
    if (filter)
        fileFilters().add(filter);
}

std::int32_t countFileFilters()
{
    return fileFilters().count();
}

UFileFilter* getFileFilter(std::int32_t index)
{
    return fileFilters().filterAt(index);
}

UFileFilter* findFileFilterForType(const FFileType& fileType)
{
    FileFilterList& list = fileFilters();
    for (std::int32_t i = 0; i < list.count(); ++i)
        if (UFileFilter* filter = list.filterAt(i); filter && filter->getFileType().isEqual(fileType))
            return filter;
    return nullptr;
}

UFileFilter* findFileFilter(const char* name)
{
    if (!name)
        return nullptr;
    FileFilterList& list = fileFilters();
    for (std::int32_t i = 0; i < list.count(); ++i)
        if (UFileFilter* filter = list.filterAt(i); filter && std::strcmp(filter->getName(), name) == 0)
            return filter;
    return nullptr;
}
