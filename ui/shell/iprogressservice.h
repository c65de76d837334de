#pragma once

// IProgressService: how components show the progress of their work in a
// progress dialog. Made by its class ID (the same as the interface ID)
// through the class registry; each object holds at most one dialog.
//
// Results: 0 success, 1 not applicable (an unknown kind; a multi-step
// operation outside the multi-step mode), E_UNEXPECTED when no dialog is
// open, E_FAIL when none can be opened.
//
// Threads: main thread only.

#include "base/funknown.h"

#include <cstdint>

class IProgressService : public FUnknown
{
public:
    // Dialog kinds of open.
    static constexpr std::int32_t kWithTime = 1;
    static constexpr std::int32_t kMultiStep = 2;
    static constexpr std::int32_t kBusy = 3;

    // A new dialog, not shown yet. title may be null; abortFlag, the
    // caller's byte that an abort sets to 1, may be null (no abort).
    virtual std::int32_t open(std::int32_t kind, const char16_t* title, std::uint8_t* abortFlag) = 0;
    // The range and position of the steps in multi-step mode, else of the
    // progress.
    virtual std::int32_t setMin(std::int32_t value) = 0;
    virtual std::int32_t setMax(std::int32_t value) = 0;
    virtual std::int32_t setPosition(std::int32_t value) = 0;
    // The step's name in multi-step mode, else the info line.
    virtual std::int32_t setText(const char16_t* text) = 0;
    // Multi-step mode: the maximum of the progress within the step.
    virtual std::int32_t setStepMax(std::int32_t value) = 0;
    // The progress moves on by amount.
    virtual std::int32_t advance(std::int32_t amount) = 0;
    // Multi-step mode: the overall text.
    virtual std::int32_t setInfo(const char16_t* text) = 0;
    virtual std::int32_t show() = 0;
    // Closes the dialog and forgets it.
    virtual std::int32_t close() = 0;

    static constexpr FUID iid{0x197F1B0A, 0x1444477F, 0x9365D3C6, 0xF0B5ACA2};
};
