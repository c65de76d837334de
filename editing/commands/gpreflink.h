#pragma once

// GPrefLink: an entry of a preference page that shows a link (a web page
// about a setting, for instance) instead of a value. It has nothing to
// store, apply or reset.
//
// Threads: main thread only.

#include "editing/commands/gpreference.h"

class GPrefLink : public GPreference
{
public:
    DECLARE_CMOBJECT_CLASS(GPrefLink, GPreference)

    // The target is the creator's text and must outlive the preference (it
    // is not copied).
    GPrefLink(const char16_t* name, const char16_t* target);
    GPrefLink(const GPrefLink& other) = default;
    CmObject* clone() const override { return new GPrefLink(*this); }

    bool isValuePreference() const override { return true; }
    // A link view with the name as its text; null without a name or target.
    UView* createView(const URect& frame) override;

    const char16_t* getTarget() const { return target; }

private:
    const char16_t* target;
};
