#pragma once

// The registries that let code outside the template builder add classes to
// the template language: view classes (for "view" elements, by name),
// control classes (for "control" elements, by "class") and schemes (for a
// template's "scheme"). Modules and the layers above register their
// classes at start-up; a name nobody registered finds nothing.
//
// Names compare exactly (case-sensitive, whole text). A second registration
// of a name is kept, and lookups find the first. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

class IController;
class UIElement;
class UScheme;
class UView;

// Makes the view of an element under a controller (which may be null); a
// new view with one reference, or null when it cannot.
using UIViewCreateFunction = UView* (*)(UIElement& element, IController* controller);

// One entry of a registry: a class name as templates write it and what it
// stands for.
template <class Target> struct UIClassRecord
{
    using TargetType = Target;
    std::string name;
    Target target{};
};
// View classes ("view" elements by name), control classes ("control"
// elements by "class") and schemes (a template's "scheme", not counted).
struct UViewClass : UIClassRecord<UIViewCreateFunction>
{
};
struct UControlClass : UIClassRecord<UIViewCreateFunction>
{
};
struct USchemeClass : UIClassRecord<UScheme*>
{
};

template <class Record> class UIClassRegistry
{
public:
    using Target = typename Record::TargetType;

    void add(const char* name, Target target)
    {
        Record record;
        record.name = name ? name : "";
        record.target = target;
        entries.push_back(record);
    }
    [[nodiscard]] bool contains(const char* name) const { return findEntry(name) != nullptr; }
    // The first registration's target; null for an unknown name.
    [[nodiscard]] Target find(const char* name) const
    {
        const Record* entry = findEntry(name);
        return entry ? entry->target : Target{};
    }

private:
    const Record* findEntry(const char* name) const
    {
        for (const Record& entry : entries)
            if (name && entry.name == name)
                return &entry;
        return nullptr;
    }
    std::vector<Record> entries;
};

[[nodiscard]] UIClassRegistry<UViewClass>& viewClassRegistry();
[[nodiscard]] UIClassRegistry<UControlClass>& controlClassRegistry();
// The registry holds the schemes it is given without counting them.
[[nodiscard]] UIClassRegistry<USchemeClass>& schemeRegistry();

void registerViewClass(const char* name, UIViewCreateFunction create);
void registerControlClass(const char* name, UIViewCreateFunction create);
void registerSchemeClass(const char* name, UScheme* scheme);
[[nodiscard]] bool isViewClassRegistered(const char* name);
[[nodiscard]] bool isControlClassRegistered(const char* name);
[[nodiscard]] bool isSchemeClassRegistered(const char* name);
