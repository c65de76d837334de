#pragma once

// CmDelegatingUnknown: a framework object around an interface that is not
// one, typically an object of a plug-in component, so that it can be held in
// containers, variants and attribute lists and stored with them.
//
// The wrapper answers no interface of its own: every query goes to the
// wrapped object. It stores the object by the object's class ID and state,
// which the object gives through IPersistentState; reading makes a new
// instance of that class through the component registry and lets it restore
// its state.

#include "base/cmobject.h"

class ComponentOwner;

class CmDelegatingUnknown : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(CmDelegatingUnknown, CmObject)

    // Keeps a reference to the object (which may be null). An owner, when
    // given, is told of the wrapper now and when it goes; the wrapper holds
    // no reference to it.
    explicit CmDelegatingUnknown(FUnknown* object = nullptr, ComponentOwner* owner = nullptr);
    // The same object, without an owner.
    CmDelegatingUnknown(const CmDelegatingUnknown& other);
    CmDelegatingUnknown& operator=(const CmDelegatingUnknown&) = delete;
    // Releases the object, then tells the owner.
    ~CmDelegatingUnknown() override;

    // Asks the wrapped object; no interface without one.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;

    // Against another wrapper: true when both wrap the same object.
    // Otherwise only the wrapper itself is equal to it.
    bool isEqual(const CmObject* other) const override;

    // The object's class ID (as a CmUID) and its state, saved into an
    // attribute tree, in the binary form of the tree. False when the object
    // does not offer IPersistentState, one of its operations fails, or the
    // attribute tree is not available in this program.
    bool writeBinary(FObjectArchive& archive) override;
    // Reads the class ID, releases the current object, makes a new instance
    // of that class through the component registry (kept even when what
    // follows fails) and lets it restore its state from the attribute tree
    // that follows. False when the ID cannot be read, no component has it,
    // the instance offers no IPersistentState or the state cannot be read or
    // restored.
    bool readBinary(FObjectArchive& archive) override;
    // The same in attribute form: the class ID as the text "GUID" (as
    // CmUID stores it) and the object's state as the nested set "ObjData".
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    CmObject* clone() const override { return new CmDelegatingUnknown(*this); }

private:
    // Releases the current object and keeps a new instance of the class
    // from the component registry (null when there is none). Borrowed.
    FUnknown* replaceByInstanceOf(const FUID& classID);

    FUnknown* object;
    ComponentOwner* owner;
};
