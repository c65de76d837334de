// A program that starts as the test application "HandOverTest" would: when
// another instance runs in the session, its start is refused and the
// document of its command line goes to that instance. Exits with 0 when the
// start was refused, 1 when it was the first instance.

#include "ui/shell/uapplication.h"

#include <cstdlib>

int main()
{
    setenv("QF_HEADLESS", "1", 1);
    auto* application = new UApplication(1, u"HandOverTest");
    const bool refused = application->hasStartFailed();
    application->release();
    return refused ? 0 : 1;
}
