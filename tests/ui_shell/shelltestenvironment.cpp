#include "shelltestenvironment.h"

#include "ui/shell/uapplication.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
std::filesystem::path scratchFolder;

void removeScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder, ignored);
}
} // namespace

void useScratchEnvironment()
{
    static const bool done = []
    {
        setenv("QF_HEADLESS", "1", 1);
        const std::filesystem::path scratch =
            std::filesystem::temp_directory_path() / ("qf_ui_shell_tests_" + std::to_string(getpid()));
        std::filesystem::create_directories(scratch);
        scratchFolder = scratch;
        std::atexit(&removeScratchFolder);
        setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
        return true;
    }();
    (void)done;
}

void FakeEventHandler::startApplication(UApplication* application)
{
    if (application)
        application->runMain();
}
