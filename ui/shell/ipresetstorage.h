#pragma once

// IPresetStorage: what a preset holds for an owner that is no preset object
// itself (a plug-in's state, a custom view's setup): the storage makes the
// preset's object from the owner and applies a chosen one to it. The preset
// values of the editing layer work through it, and holders below that layer
// (a plug-in's controller) offer it to the layer's preset controllers
// (presetcontrollers.h).
//
// Threads: main thread only.

class CmObject;

class IPresetStorage
{
public:
    virtual ~IPresetStorage() = default;
    // A new object with the owner's state (the caller's reference), or null.
    virtual CmObject* createPresetObject(CmObject* owner) = 0;
    virtual void applyPresetObject(CmObject* owner, CmObject* object) = 0;
};
