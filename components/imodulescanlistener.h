#pragma once

// IModuleScanListener: told of every class the component registry takes
// from a module, restored from the factory cache or read from the loaded
// module, with the class's record, its index in the factory and the module's
// cache group (where a listener may keep data of its own).

#include <cstdint>

class FDefaults;
class FModule;
struct ModuleClassInfoWide;

class IModuleScanListener
{
public:
    virtual void classRestored(FModule* module, const ModuleClassInfoWide& info, std::int32_t index,
                               FDefaults* group) = 0;
    virtual void classScanned(FModule* module, const ModuleClassInfoWide& info, std::int32_t index,
                              FDefaults* group) = 0;

protected:
    ~IModuleScanListener() = default;
};
