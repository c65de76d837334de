#pragma once

// The presenter without a display: windows live only in memory, on a
// screen of 1024 by 768. Nothing comes in from outside; tests drive the
// windows through user32input.h. A layered window is shown composed over
// the empty (black) screen with its opacity, its colour-keyed pixels
// letting the screen through; that is what its screenshots show.
//
// Threads: any thread; the layering of the windows has a lock.

#include "platform/win32/windowpresenter.h"

#include <mutex>
#include <unordered_map>

namespace win32
{

class HeadlessPresenter final : public WindowPresenter
{
public:
    [[nodiscard]] SIZE screenSize() const override { return SIZE{1024, 768}; }
    void update(const TopLevelState& state) override;
    void forget(HWND window) override;
    void present(HWND window, gdi::Surface& pixels) override;
    void readEvents() override {}
    void watchForThread(DWORD) override {}
    // A screen in memory shows the windows of this process only.
    [[nodiscard]] bool raiseProcessWindow(DWORD) override { return false; }

private:
    struct Layering
    {
        BYTE opacity = 255;
        bool colorKeyed = false;
        COLORREF colorKey = 0;
    };
    std::mutex lock; // guards layered
    std::unordered_map<HWND, Layering> layered;
};

} // namespace win32
