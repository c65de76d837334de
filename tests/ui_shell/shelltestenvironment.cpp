#include "shelltestenvironment.h"

#include "ui/shell/uapplication.h"

#include <cstdlib>

void useScratchEnvironment()
{
    // Set once: the environment must not change while other threads may
    // read it.
    static const bool headless = setenv("QF_HEADLESS", "1", 1) == 0;
    (void)headless;
}

void FakeEventHandler::startApplication(UApplication* application)
{
    if (application)
        application->runMain();
}
