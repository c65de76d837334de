/*
 * Turns a plain create function and its word of user data into a component. createInstance hides
 * the function's object behind a CmDelegatingUnknown, while getObject can also hand that object
 * out as it was made.
 */
#include "components/fcompiledincomponentdescription.h"

#include "base/cmdelegatingunknown.h"

MetaClass FCompiledInComponentDescription::metaClassRecord("FCompiledInComponentDescription", nullptr,
                                                           nullptr, &FComponentDescription::metaClassRecord);

// The base class gets a null create function, so its own createInstance would make nothing; the
// overrides here use userDataCreate instead.
FCompiledInComponentDescription::FCompiledInComponentDescription(std::int32_t cardinality, const char* name,
                                                                 const char* category, const FUID* classID,
                                                                 UserDataFunction create,
                                                                 std::int32_t userData)
    : FComponentDescription(category, name, nullptr, cardinality, classID), userDataCreate(create),
      userData(userData)
{
}

FUnknown* FCompiledInComponentDescription::createInstance(FUnknown*)
{
    FUnknown* object = userDataCreate ? userDataCreate(userData) : nullptr;
    if (!object)
        return nullptr;
    auto* wrapper = new CmDelegatingUnknown(object);
    // The create function's reference is given up here, leaving the object to the wrapper's hold
    // on it.
    object->release();
    return wrapper;
}

FUnknown* FCompiledInComponentDescription::getObject(bool wrapped)
{
    if (!wrapped)
        return userDataCreate ? userDataCreate(userData) : nullptr;
    return createInstance(nullptr);
}
