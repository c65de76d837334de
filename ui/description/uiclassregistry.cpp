/*
 * Gives the three kinds of class one shared registry apiece and forwards the free functions to
 * them. The registries are function-local statics, built on first use, so code that registers from
 * a static initialiser finds them ready whatever the order of initialisation.
 */
#include "ui/description/uiclassregistry.h"

UIClassRegistry<UViewClass>& viewClassRegistry()
{
    static UIClassRegistry<UViewClass> registry;
    return registry;
}

UIClassRegistry<UControlClass>& controlClassRegistry()
{
    static UIClassRegistry<UControlClass> registry;
    return registry;
}

UIClassRegistry<USchemeClass>& schemeRegistry()
{
    static UIClassRegistry<USchemeClass> registry;
    return registry;
}

void registerViewClass(const char* name, UIViewCreateFunction create)
{
    viewClassRegistry().add(name, create);
}

void registerControlClass(const char* name, UIViewCreateFunction create)
{
    controlClassRegistry().add(name, create);
}

void registerSchemeClass(const char* name, UScheme* scheme)
{
    // The pointer is stored as given and nothing here takes an entry out, so the scheme has to
    // outlive its lookups.
    schemeRegistry().add(name, scheme);
}

bool isViewClassRegistered(const char* name)
{
    return viewClassRegistry().contains(name);
}

bool isControlClassRegistered(const char* name)
{
    return controlClassRegistry().contains(name);
}

bool isSchemeClassRegistered(const char* name)
{
    return schemeRegistry().contains(name);
}
