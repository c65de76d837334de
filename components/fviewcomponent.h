#pragma once

// FViewComponent: a factory of views for the objects of one class: its
// class name, the name of the view it makes ("Setup", ...) and the function
// that makes it for an object and one argument of the caller's.
//
// Threads: main thread.

#include "base/cmobject.h"

#include <string>

class FViewComponent : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FViewComponent, CmObject)

    // The new view with one reference for the caller, or null.
    using CreateFunction = FUnknown* (*)(CmObject* object, FUnknown* argument);

    FViewComponent(const char* className = nullptr, const char* viewName = nullptr,
                   CreateFunction create = nullptr);
    FViewComponent(const FViewComponent& other) = default;

    const std::string& getClassName() const { return objectClass; }
    const std::string& getViewName() const { return viewName; }
    FUnknown* createView(CmObject* object, FUnknown* argument) const
    {
        return create ? create(object, argument) : nullptr;
    }

    CmObject* clone() const override { return new FViewComponent(*this); }

private:
    std::string objectClass;
    std::string viewName;
    CreateFunction create;
};
