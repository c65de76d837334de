#pragma once

// FCompiledInComponentDescription: a class compiled into the program whose
// create function takes a word of user data and makes a plain interface.
// Instances are handed out wrapped in a framework object
// (CmDelegatingUnknown), unless raw objects are asked for by class ID.
//
// Threads: main thread.

#include "components/fcomponentdescription.h"

class FCompiledInComponentDescription : public FComponentDescription
{
public:
    DECLARE_CMOBJECT_CLASS(FCompiledInComponentDescription, FComponentDescription)

    // Makes a new object (one reference for the caller) or answers null.
    using UserDataFunction = FUnknown* (*)(std::int32_t userData);

    FCompiledInComponentDescription(std::int32_t cardinality, const char* name, const char* category,
                                    const FUID* classID, UserDataFunction create, std::int32_t userData);
    FCompiledInComponentDescription(const FCompiledInComponentDescription& other) = default;

    // The object wrapped; the context is not used.
    FUnknown* createInstance(FUnknown* context) override;
    // Raw: the create function's own object. Wrapped: createInstance. Either
    // way the caller holds the one reference.
    FUnknown* getObject(bool wrapped) override;

    CmObject* clone() const override { return new FCompiledInComponentDescription(*this); }

private:
    UserDataFunction userDataCreate;
    std::int32_t userData;
};
