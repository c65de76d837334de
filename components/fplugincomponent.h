#pragma once

// FPluginComponent: a class offered by the factory of a plug-in module. It
// is made through the module's factory, loading the library when needed;
// what it makes is wrapped in a framework object that holds a use of the
// module, so the library stays loaded while the object lives. The
// registry's plug-in wrappers (FPluginWrapper) may adapt it before it is
// handed out.
//
// Raw objects (getObject without wrapping) hold a use of the module as
// well; the description remembers them until they are given back through
// forgetHandedOut.
//
// The description points to its module without a reference: the module
// file registry owns its modules for longer than the descriptions live.
//
// Threads: main thread.

#include "components/fcomponentdescription.h"
#include "components/modulerecords.h"

#include <vector>

class FModule;

class FPluginComponent : public FComponentDescription
{
public:
    DECLARE_CMOBJECT_CLASS(FPluginComponent, FComponentDescription)

    // Texts are taken from the record (vendor, web address and contact from
    // the module's factory information when the class names no vendor);
    // with a non-empty file path the class's file is that path rather than
    // the module's.
    FPluginComponent(FModule* module, const ModuleClassInfoWide& info, const char16_t* filePath);
    FPluginComponent(const FPluginComponent& other);
    ~FPluginComponent() override;

    std::u16string getVendor() const override { return vendor; }
    std::u16string getWebsite() const override { return website; }
    std::u16string getContact() const override { return contact; }
    std::u16string getFileName() const override;
    void getFilePath(FNPath& out) const override;
    FUnknown* createInstance(FUnknown* context) override;
    FUnknown* getObject(bool wrapped) override;

    FModule* getModule() const { return module; }
    // When the object (its FUnknown identity) was handed out raw: forgets it
    // and answers true; the caller then releases it and the module's use.
    bool forgetHandedOut(FUnknown* identity);

    CmObject* clone() const override { return new FPluginComponent(*this); }

private:
    // A new object of the class from the module's factory, raw; null on
    // any failure.
    FUnknown* makeRaw();

    FModule* module;
    FNPath* path = nullptr;
    std::u16string vendor;
    std::u16string website;
    std::u16string contact;
    std::vector<FUnknown*> handedOut;
};
