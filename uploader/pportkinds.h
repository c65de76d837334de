/*
 * Builds the port kinds out of PPort by flags alone: the constructors of the sinks set kInput,
 * those of the multi kinds add kMulti, and no delivery or connection code is overridden here. Base
 * constructors run first, so a PMultiInput ends up with both flags.
 */
#pragma once

// The four concrete kinds of port: PInput (sink, one connection), POutput
// (source, one connection), PMultiInput and PMultiOutput (several
// connections). A port without kMulti drops its connection before it takes
// a new one.

#include "uploader/pport.h"

class PInput : public PPort
{
public:
    DECLARE_CMOBJECT_CLASS(PInput, PPort)

    PInput() { flags |= kInput; }
    PInput(CmObject* owner, const char* name) : PPort(owner, name) { flags |= kInput; }
    PInput(CmObject* owner, const char16_t* name) : PPort(owner, name) { flags |= kInput; }
    PInput(const PInput& other) = default;

    CmObject* clone() const override { return new PInput(*this); }
};

// Sets no flag of its own: a source is a port without kInput, so a new kind of sink must not
// derive from here.
class POutput : public PPort
{
public:
    DECLARE_CMOBJECT_CLASS(POutput, PPort)

    POutput() = default;
    POutput(CmObject* owner, const char* name) : PPort(owner, name) {}
    POutput(CmObject* owner, const char16_t* name) : PPort(owner, name) {}
    POutput(const POutput& other) = default;

    CmObject* clone() const override { return new POutput(*this); }
};

class PMultiInput : public PInput
{
public:
    DECLARE_CMOBJECT_CLASS(PMultiInput, PInput)

    PMultiInput() { flags |= kMulti; }
    PMultiInput(CmObject* owner, const char* name) : PInput(owner, name) { flags |= kMulti; }
    PMultiInput(CmObject* owner, const char16_t* name) : PInput(owner, name) { flags |= kMulti; }
    PMultiInput(const PMultiInput& other) = default;

    // Each kind needs its own clone(): the one inherited from PInput would build a plain PInput
    // from a PMultiInput.
    CmObject* clone() const override { return new PMultiInput(*this); }
};

class PMultiOutput : public POutput
{
public:
    DECLARE_CMOBJECT_CLASS(PMultiOutput, POutput)

    PMultiOutput() { flags |= kMulti; }
    PMultiOutput(CmObject* owner, const char* name) : POutput(owner, name) { flags |= kMulti; }
    PMultiOutput(CmObject* owner, const char16_t* name) : POutput(owner, name) { flags |= kMulti; }
    PMultiOutput(const PMultiOutput& other) = default;

    CmObject* clone() const override { return new PMultiOutput(*this); }
};
