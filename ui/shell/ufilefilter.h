#pragma once

// UFileFilter: a component's reader or writer of one kind of file, known by
// its file type and its name; and the program's list of them, which
// components add to at start-up and file dialogs and importers search.
// The shell itself brings no filter: the list stays empty until a
// component registers one.
//
// Threads: filters are registered by start-up procedures; the list is read
// from the main thread. It lives from static initialisation to exit, when
// it releases every filter.

#include "base/cmobject.h"

class FFileType;

class UFileFilter : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UFileFilter, CmObject)

    // The kind of file the filter handles.
    [[nodiscard]] virtual const FFileType& getFileType() const = 0;
    // The filter's name, an 8-bit text; never null.
    [[nodiscard]] virtual const char* getName() const = 0;
};

// Appends the object to the list, which adds its own reference. The list
// takes any object; the lookups below answer only filters. Null is ignored.
void registerFileFilter(CmObject* filter);
[[nodiscard]] std::int32_t countFileFilters();
// The element at the index when it is a filter; null otherwise and outside
// the list. Borrowed.
[[nodiscard]] UFileFilter* getFileFilter(std::int32_t index);
// The first filter in list order whose file type equals the given one
// (FFileType::isEqual); borrowed, or null.
[[nodiscard]] UFileFilter* findFileFilterForType(const FFileType& fileType);
// The first filter whose name equals the text byte for byte, case
// included; borrowed, or null (also for a null name).
[[nodiscard]] UFileFilter* findFileFilter(const char* name);
