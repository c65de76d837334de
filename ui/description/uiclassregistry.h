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
#include <utility>
#include <vector>

class IController;
class UIElement;
class UScheme;
class UView;

// Makes the view of an element under a controller (which may be null); a
// new view with one reference, or null when it cannot.
using UIViewCreateFunction = UView* (*)(UIElement& element, IController* controller);

template <class Target> class UIClassRegistry
{
public:
    void add(const char* name, Target target) { entries.emplace_back(name ? name : "", target); }
    [[nodiscard]] bool contains(const char* name) const { return findEntry(name) != nullptr; }
    // The first registration's target; null for an unknown name.
    [[nodiscard]] Target find(const char* name) const
    {
        const Entry* entry = findEntry(name);
        return entry ? entry->second : Target{};
    }

private:
    using Entry = std::pair<std::string, Target>;
    const Entry* findEntry(const char* name) const
    {
        for (const Entry& entry : entries)
            if (name && entry.first == name)
                return &entry;
        return nullptr;
    }
    std::vector<Entry> entries;
};

[[nodiscard]] UIClassRegistry<UIViewCreateFunction>& viewClassRegistry();
[[nodiscard]] UIClassRegistry<UIViewCreateFunction>& controlClassRegistry();
// The registry holds the schemes it is given without counting them.
[[nodiscard]] UIClassRegistry<UScheme*>& schemeRegistry();

void registerViewClass(const char* name, UIViewCreateFunction create);
void registerControlClass(const char* name, UIViewCreateFunction create);
void registerSchemeClass(const char* name, UScheme* scheme);
[[nodiscard]] bool isViewClassRegistered(const char* name);
[[nodiscard]] bool isControlClassRegistered(const char* name);
[[nodiscard]] bool isSchemeClassRegistered(const char* name);
