#pragma once

// PStudioSetupItem: one entry of a stored studio setup (pstudiosetup.h), a
// device named by its category and name. Stored as the attributes
// "Category" and "Name".

#include "base/cmobject.h"
#include "base/fstring.h"

class PStudioSetupItem : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(PStudioSetupItem, CmObject)

    PStudioSetupItem() = default;
    PStudioSetupItem(const ConstString& category, const ConstString& name);
    PStudioSetupItem(const PStudioSetupItem& other) = default;

    CmObject* clone() const override { return new PStudioSetupItem(*this); }

    bool storeAttributes(FAttributes* attributes) override;
    // False when either attribute is missing.
    bool restoreAttributes(FAttributes* attributes) override;

    const String& getCategory() const { return category; }
    const String& getName() const { return name; }

private:
    FString category;
    FString name;
};
