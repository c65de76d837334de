#pragma once

// CmObjectFilter: the test that the filtering operations of the object
// containers (forEach, findFirst, findLast, collect) apply to elements.
// Filters are created, owned and deleted by the caller.

#include <string>

class CmObject;

class CmObjectFilter
{
public:
    virtual ~CmObjectFilter() = default;
    virtual bool matches(CmObject* object) = 0;
};

// Matches objects of a class or of a class derived from it.
class CmClassNameFilter : public CmObjectFilter
{
public:
    explicit CmClassNameFilter(const char* className) : className(className ? className : "") {}

    bool matches(CmObject* object) override;

private:
    std::string className;
};
