// A program that starts as the test application "HandOverTest" would: when
// another instance runs in the session, its start is refused and the
// document of its command line goes to that instance. Exits with 0 when the
// start was refused after the document was taken (or with none to hand
// over), 1 when it was the first instance, 2 when it was refused with a
// document not taken and the user was told (a message box, answered with
// Return), 3 when not told.

#include "tests/platform/dialogscript.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"

#include <cstdlib>

int main()
{
    setenv("QF_HEADLESS", "1", 1);
    // Answers the message box that tells of a document not taken.
    dialogscript::Script answer({dialogscript::key(VK_RETURN)});
    auto* application = new UApplication(1, u"HandOverTest");
    const bool refused = application->hasStartFailed();
    const auto* handler = static_cast<const MsEventHandler*>(application->getController()->getEventHandler());
    const bool notTaken = handler->documentNotTaken();
    application->release();
    if (!refused)
        return 1;
    if (notTaken)
        return answer.finished() ? 2 : 3;
    return 0;
}
