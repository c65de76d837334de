#pragma once

// GuiValueRegistry: values that a template binds controls to without any
// controller defining them, named by a key that describes the value:
//
//   ctrl:bool:true       one boolean per controller, initially on
//   glob:int:0:127:64    one integer for the whole program, 0..127, at 64
//
// Fields are separated by ':', trimmed, and empty ones dropped. The scope is
// "ctrl" or "glob"; the type "bool" (third field exactly "true" for on) or
// "int" (minimum, maximum, value; numbers skip what precedes them, no number
// reads 0). The whole key names the value: keys that differ in any
// character are different values.
//
// A "glob:" value lives until the registry goes at exit. A "ctrl:" value
// belongs to the controls that use it: the registry holds no reference and
// forgets the value when it goes, so the next find makes a fresh one.
//
// Threads: main thread (the view builder).

#include "base/cmobject.h"

#include <string>
#include <vector>

class IController;
class UValue;

class GuiValueEntry : public CmObject
{
public:
    DECLARE_CLASS_NAMES(GuiValueEntry, CmObject)

    // The value is made from the key; none for an unknown scope or type.
    GuiValueEntry(const char* key, IController* owner);
    GuiValueEntry(const GuiValueEntry&) = delete;
    GuiValueEntry& operator=(const GuiValueEntry&) = delete;

    const std::string& getKey() const { return key; }
    IController* getOwner() const { return owner; }
    // Borrowed.
    UValue* getValue() const { return value; }

    // A new value for the key, or null.
    static UValue* makeValue(const char* key);

private:
    std::string key;
    IController* owner;
    UValue* value;
};

class GuiValueRegistry : public CmObject
{
public:
    DECLARE_CLASS_NAMES(GuiValueRegistry, CmObject)

    GuiValueRegistry() = default;
    GuiValueRegistry(const GuiValueRegistry&) = delete;
    GuiValueRegistry& operator=(const GuiValueRegistry&) = delete;
    ~GuiValueRegistry() override;

    // The program's registry, made on first use.
    static GuiValueRegistry& instance();

    // The value of the key for the controller, with a reference for the
    // caller; null for a key that is not "ctrl:" or "glob:" or names no
    // known type, and then the controller is asked instead.
    UValue* find(const char* key, IController* controller);

    // A "ctrl:" value that goes is forgotten.
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    std::vector<GuiValueEntry*> controlEntries;
    std::vector<GuiValueEntry*> globalEntries;
};
