#pragma once

// FComponentDescription: what the component registry knows of one creatable
// class: its category, name, class ID, how many instances it allows and
// where it comes from, and how to make it. This base describes a class
// compiled into the program, made by a create function of the registry's
// kind; FCompiledInComponentDescription and FPluginComponent are the other
// kinds.
//
// Descriptions order by category, then name, both case-sensitive; equal
// ones keep the order in which they were added.
//
// Threads: main thread.

#include "base/cmobject.h"

#include <cstdint>
#include <string>

class FNPath;

class FComponentDescription : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FComponentDescription, CmObject)

    // Makes a new object (one reference for the caller) or answers null.
    using CreateFunction = FUnknown* (*)(FUnknown* context, FComponentDescription* description);

    static constexpr std::int32_t kSingleInstance = 1;
    static constexpr std::int32_t kManyInstances = 0x7FFFFFFF;

    FComponentDescription(const char* category = nullptr, const char* name = nullptr,
                          CreateFunction create = nullptr, std::int32_t cardinality = kManyInstances,
                          const FUID* classID = nullptr);
    FComponentDescription(const FComponentDescription& other) = default;
    FComponentDescription& operator=(const FComponentDescription&) = delete;

    virtual const std::u16string& getName() const { return name; }
    // The name in the system's 8-bit code page.
    virtual const std::string& getName8() const { return name8; }
    virtual void setName(const char* text);
    void setName16(const char16_t* text);
    virtual const char* getCategory() const { return category.c_str(); }
    virtual const FUID& getClassID() const { return classID; }
    virtual std::int32_t getCardinality() const { return cardinality; }
    virtual std::u16string getVendor() const;
    virtual std::u16string getWebsite() const;
    virtual std::u16string getContact() const;
    // The name of the file the class comes from.
    virtual std::u16string getFileName() const;
    // The file the class comes from: here the program's own.
    virtual void getFilePath(FNPath& out) const;
    // A new instance with one reference for the caller, or null. The class
    // becomes active when one is made.
    virtual FUnknown* createInstance(FUnknown* context);
    // The object as handed to those who ask by class ID: wrapped in a
    // framework object or raw; here always createInstance without a context.
    virtual FUnknown* getObject(bool wrapped);

    // Numbers are given out 1, 2, 3 ... in the order they are first asked for.
    std::int32_t getNumber();
    bool isActive() const { return active; }
    void setActive(bool state) { active = state; }
    const std::string& getSubCategories() const { return subCategories; }
    std::uint32_t getClassFlags() const { return classFlags; }
    const std::u16string& getVersion() const { return version; }
    const std::u16string& getSdkVersion() const { return sdkVersion; }
    // The module's path relative to the folder it was found in.
    const std::u16string& getLocation() const { return location; }
    void setLocation(const std::u16string& text) { location = text; }

    // Category, then name; -1, 0 or 1.
    std::int32_t compare(const CmObject* other) const override;
    CmObject* clone() const override { return new FComponentDescription(*this); }

protected:
    std::uint32_t classFlags = 0;
    std::string subCategories;
    std::u16string version;
    std::u16string sdkVersion;
    std::u16string location;
    CreateFunction create = nullptr;
    std::int32_t cardinality;
    std::u16string name;
    std::string name8;
    std::string category;
    FUID classID;
    std::int32_t number = -1;
    bool active = true;
};
