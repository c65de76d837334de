#pragma once

// The presenter without a display: windows live only in memory, on a
// screen of 1024 by 768. Nothing comes in from outside; tests drive the
// windows through user32input.h.
//
// Threads: any thread; it keeps no state.

#include "platform/win32/windowpresenter.h"

namespace win32
{

class HeadlessPresenter final : public WindowPresenter
{
public:
    [[nodiscard]] SIZE screenSize() const override { return SIZE{1024, 768}; }
    void update(const TopLevelState&) override {}
    void forget(HWND) override {}
    void present(HWND, gdi::Surface&) override {}
    void readEvents() override {}
    void watchForThread(DWORD) override {}
};

} // namespace win32
