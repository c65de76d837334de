/*
 * Fills the record of one view factory; null names become empty strings, and a null function makes
 * createView answer null.
 */
#include "components/fviewcomponent.h"

MetaClass FViewComponent::metaClassRecord("FViewComponent", createObject<FViewComponent>, nullptr,
                                          &CmObject::metaClassRecord);

FViewComponent::FViewComponent(const char* className, const char* viewName, CreateFunction create)
    : objectClass(className ? className : ""), viewName(viewName ? viewName : ""), create(create)
{
}
