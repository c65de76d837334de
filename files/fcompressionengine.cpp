/*
 * Gets engines from the component registries as typed pointers. create and createFirst pass the
 * registry's answer, null included, to fromComponent, which either hands its reference on to the
 * caller or releases it.
 */
#include "files/fcompressionengine.h"

#include "base/componentcategories.h"
#include "base/componentservices.h"

// No create function is given: the class has pure virtual methods and cannot be instantiated.
MetaClass FCompressionEngine::metaClassRecord("FCompressionEngine", nullptr, nullptr,
                                              &CmObject::metaClassRecord);

FCompressionEngine* FCompressionEngine::fromComponent(FUnknown* component)
{
    if (!component)
        return nullptr;
    CmObject* object = unknownToCmObject(component);
    // The type is checked by name before the cast, which checks nothing itself.
    if (object && object->isTypeOf("FCompressionEngine", true))
        return static_cast<FCompressionEngine*>(object);
    component->release();
    return nullptr;
}

FCompressionEngine* FCompressionEngine::create(const FUID& classID)
{
    ComponentLookup* registry = ComponentLookup::getRegistry();
    return registry ? fromComponent(registry->queryClassInfo(classID)) : nullptr;
}

FCompressionEngine* FCompressionEngine::createFirst()
{
    ComponentCategories* registry = ComponentCategories::get();
    return registry && registry->countCategory(kCategory) > 0
               ? fromComponent(registry->createByIndex(kCategory, 0))
               : nullptr;
}
