#pragma once

// The class factory of a plug-in module and what a module library exports.
//
// A module library exports "GetPluginFactory" (required), which answers its
// factory with one reference, or null; "InitDll" (optional), called right
// after loading, whose zero answer unloads the library again; and "ExitDll"
// (optional), called right before the library is freed. The factory
// describes its classes (modulerecords.h) and makes instances of them by
// class ID.
//
// This header is all a module needs of the program besides base/funknown.h;
// it declares nothing that a module would have to link.

#include "base/funknown.h"
#include "components/modulerecords.h"

#include <cstdint>

class IModuleFactory : public FUnknown
{
public:
    virtual std::int32_t getFactoryInfo(ModuleFactoryInfo* info) = 0;
    virtual std::int32_t countClasses() = 0;
    virtual std::int32_t getClassInfo(std::int32_t index, ModuleClassInfo* info) = 0;
    // 0 and the object with one reference, or an error code.
    virtual std::int32_t createInstance(const std::uint8_t* classID, const std::uint8_t* interfaceID,
                                        void** object) = 0;

    static constexpr FUID iid{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};
};

class IModuleFactory2 : public IModuleFactory
{
public:
    virtual std::int32_t getClassInfo2(std::int32_t index, ModuleClassInfo2* info) = 0;

    static constexpr FUID iid{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};
};

class IModuleFactory3 : public IModuleFactory2
{
public:
    virtual std::int32_t getClassInfoWide(std::int32_t index, ModuleClassInfoWide* info) = 0;
    // The host context (components/hostcontext.h), for the factory to keep.
    virtual std::int32_t setHostContext(FUnknown* context) = 0;

    static constexpr FUID iid{0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931};
};

// Offered by whoever registers a factory that was not found in a module
// file: where each class's file and location are. Both fill a buffer of
// kPathSize characters and answer 0 when they did.
class IModulePathProvider : public FUnknown
{
public:
    static constexpr std::int32_t kPathSize = 1024;

    virtual std::int32_t getFilePath(const std::uint8_t* classID, char16_t* buffer) = 0;
    virtual std::int32_t getLocation(const std::uint8_t* classID, char16_t* buffer) = 0;

    static constexpr FUID iid{0x3FCD4DF8, 0xC13C494C, 0xA237144D, 0x0D2DC67A};
};

extern "C"
{
    using GetPluginFactoryProc = IModuleFactory* (*)();
    using InitDllProc = bool (*)();
    using ExitDllProc = void (*)();
}
