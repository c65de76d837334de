// Ends once the display's window manager has come up, for with-xvfb.sh:
// once it answers a question (DisplayRecord::askWindowManager), it takes
// requests in its own loop. It names itself on the root window
// (_NET_SUPPORTING_WM_CHECK) before that, while it still starts and may pass
// over what it is asked: a window shown then may be managed without the
// focus the program asked for.
//
// A question asked while the manager starts may go unanswered, so another
// is asked every 50 ms until one is answered; each stays open, so that a
// slow manager answering late is not outrun by the questions after it.
// Exit status 1 when the display does not open or no answer comes within
// 30 seconds.

#include "tests/platform/x11/displayrecord.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

int main()
{
    const x11test::DisplayRecord record;
    if (!record.opened())
    {
        std::fprintf(stderr, "window_manager_ready: the display does not open\n");
        return 1;
    }
    std::vector<unsigned long> questions;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit)
    {
        questions.push_back(record.askWindowManager());
        for (const unsigned long question : questions)
            if (record.windowManagerAnswered(question))
                return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "window_manager_ready: the window manager answered none of %zu questions\n",
                 questions.size());
    return 1;
}
