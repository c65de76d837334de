// Quellflash: uploads firmware into the Quellbridge over MIDI.
//
// Before the application starts, the program brings up the kernel side that
// the operating system would have running: the USB bus and the driver
// quellbridge from the folder "drivers" beside the program, with a
// simulated Quellbridge on the bus when QF_SIMULATE_QUELLBRIDGE=1 (and the
// QF_SIMULATED_... settings of simulation/simulationsettings.h). Settings
// that do not read stop the program before it starts.
//
//   quellflash [firmware-file]
//
// A firmware file given is read into the window as soon as it shows, as if
// its path had been typed there (a relative path from the folder the
// program was started in). While the program runs already, a second start
// hands its file to the running one and ends: with 0 when that one took the
// file, with 1 (the user told) when it did not. A display that does not
// open (DISPLAY) ends the program with 1, which display and why on
// standard error.

#include "app/kernelhost.h"
#include "app/quellbridgeapp.h"
#include "base/fstring.h"
#include "platform/win32/windowpresenter.h"
#include "ui/shell/crashreporter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace
{
std::string driverModulePath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "drivers/quellbridge.so";
    std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1) + "drivers/quellbridge.so";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 2)
    {
        std::fprintf(stderr, "usage: quellflash [firmware-file]\n");
        return 2;
    }
    // The display first: where it does not open, the program says which and
    // why and ends with 1 before it starts anything.
    static_cast<void>(win32::windowPresenter());
    // The field shows whole paths: a relative one is made whole from the
    // folder the program was started in.
    String firmwarePath;
    if (argc == 2 && *argv[1])
    {
        std::error_code error;
        const std::filesystem::path whole = std::filesystem::absolute(argv[1], error);
        static_cast<void>(firmwarePath.fromUtf8(error ? argv[1] : whole.c_str()));
    }
    CrashReporterGuard crashReporter;
    sim::SimulatedHardware hardware;
    std::string problem;
    if (!hardware.configureFromEnvironment(environ, problem))
    {
        std::fprintf(stderr, "quellflash: %s\n", problem.c_str());
        return 2;
    }
    KernelHost kernel(driverModulePath(), hardware);
    // Without its driver the program still runs; it finds no Quellbridge.
    if (!kernel.failure().empty())
        std::fprintf(stderr, "quellflash: %s\n", kernel.failure().c_str());
    return createAndRunApplication(firmwarePath);
}
