#pragma once

// ProgressService: the progress dialogs of components (IProgressService),
// made by class ID. open makes a UProgressDialog with a time line (kind 1),
// a busy bar (kind 3) or a UMultiStepProgressDialog (kind 2, which puts
// the service into multi-step mode for the rest of its life); the other
// operations act on that dialog until close. A service released with a
// dialog open closes it.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "ui/shell/iprogressservice.h"

class UProgressDialog;

class ProgressService : public CmObject, public IProgressService
{
public:
    DECLARE_CLASS_NAMES(ProgressService, CmObject)

    ProgressService() = default;
    ProgressService(const ProgressService&) = delete;
    ProgressService& operator=(const ProgressService&) = delete;
    ~ProgressService() override;
    CmObject* clone() const override { return nullptr; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    std::int32_t open(std::int32_t kind, const char16_t* title, std::uint8_t* abortFlag) override;
    std::int32_t setMin(std::int32_t value) override;
    std::int32_t setMax(std::int32_t value) override;
    std::int32_t setPosition(std::int32_t value) override;
    std::int32_t setText(const char16_t* text) override;
    std::int32_t setStepMax(std::int32_t value) override;
    std::int32_t advance(std::int32_t amount) override;
    std::int32_t setInfo(const char16_t* text) override;
    std::int32_t show() override;
    std::int32_t close() override;

    // Borrowed; null while none is open.
    UProgressDialog* getDialog() const { return dialog; }
    bool isMultiStep() const { return multiStep; }

private:
    // The dialog holds the reference it was made with until close.
    UProgressDialog* dialog = nullptr;
    bool multiStep = false;
};
