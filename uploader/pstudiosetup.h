#pragma once

// PStudioSetup: a stored list of studio devices (PStudioSetupItem), for
// setups that other programs store; the uploader does not use it itself.
// Its attributes hold the list "Devices" of items. Its binary form is only
// read: the older form, a list of string objects, each a device of the
// category "Device Class".

#include "base/cmarray.h"
#include "base/cmobject.h"

class PStudioSetupItem;

class PStudioSetup : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(PStudioSetup, CmObject)

    PStudioSetup();
    PStudioSetup(const PStudioSetup& other) = default;

    CmObject* clone() const override { return new PStudioSetup(*this); }

    bool storeAttributes(FAttributes* attributes) override;
    // Keeps a copy of every item of "Devices", in order, after those it has.
    bool restoreAttributes(FAttributes* attributes) override;
    // The list's ownership word and count, then each string object; only
    // strings are read. True when the archive reports no error.
    bool readBinary(FObjectArchive& archive) override;
    // The binary form is not written: false.
    bool writeBinary(FObjectArchive& archive) override;

    // Takes over the caller's reference.
    void addItem(PStudioSetupItem* item);
    std::int32_t countItems() const { return items.count(); }
    PStudioSetupItem* getItem(std::int32_t index) const;

private:
    CmArray items{0, 10};
};
