#pragma once

// IPlatformWindowExtension: an extension that a platform window may offer
// (asked for through its queryInterface): values the window passes on
// (UWindow::notifyPlatformExtension) and questions it asks
// (UWindow::queryPlatformExtension). The platform windows of this system
// offer none.
//
// Threads: main thread only.

#include "base/funknown.h"

#include <cstdint>

class IPlatformWindowExtension : public FUnknown
{
public:
    virtual void notify(std::int32_t value) = 0;
    [[nodiscard]] virtual bool query(std::int32_t value) = 0;

    static constexpr FUID iid{0x215E774A, 0x0A334A9D, 0xB35385CD, 0x020BACE2};
};
