// Ends once the display's window manager has come up, for with-xvfb.sh
// (DisplayRecord::waitForWindowManager says when that is).
// Exit status 1 when the display does not open or no answer comes within
// 30 seconds.

#include "tests/platform/x11/displayrecord.h"

#include <chrono>
#include <cstdio>

int main()
{
    const x11test::DisplayRecord record;
    if (!record.opened())
    {
        std::fprintf(stderr, "window_manager_ready: the display does not open\n");
        return 1;
    }
    if (record.waitForWindowManager(std::chrono::seconds(30)))
        return 0;
    std::fprintf(stderr, "window_manager_ready: the window manager answered no question\n");
    return 1;
}
