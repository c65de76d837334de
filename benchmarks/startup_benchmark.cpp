// Starting Quellflash until its setup window has painted, beside starting
// the least window program of the platform layer (emptywindow) until its
// window has painted, in the same run, each repeated: the ratio printed
// after the table, Quellflash's median over the empty window's
// (medianratio.h), is the figure to watch (the aim: within 3x). Both run on
// the display the benchmark is given (DISPLAY; run it under Xvfb without
// one) with a simulated Quellbridge for Quellflash.
//
// A program has painted when its window's picture appears in the folder
// named by QF_SCREENSHOT_DIR (the window layer writes it after the first
// paint it presents). The program is then stopped.
//
//   startup_benchmark   (built beside the programs it starts)

#include "medianratio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string besideMe(const std::string& name)
{
    return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// Seconds from starting the program to its first picture; negative when it
// ended or did not paint within a minute.
double secondsToFirstPaint(const std::string& program)
{
    const fs::path shots = fs::temp_directory_path() / ("qf-startup-" + std::to_string(getpid()));
    fs::remove_all(shots);
    fs::create_directories(shots);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
    {
        const std::string entry(*variable);
        if (entry.rfind("QF_SCREENSHOT_DIR=", 0) != 0 && entry.rfind("QF_SIMULATE_QUELLBRIDGE=", 0) != 0)
            environment.push_back(entry);
    }
    environment.push_back("QF_SCREENSHOT_DIR=" + shots.string());
    environment.push_back("QF_SIMULATE_QUELLBRIDGE=1");
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    double seconds = -1;
    int status = 0;
    while (Clock::now() - start < std::chrono::minutes(1) && waitpid(pid, &status, WNOHANG) == 0)
    {
        if (!fs::is_empty(shots))
        {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    fs::remove_all(shots);
    return seconds;
}

void BM_EmptyWindowProgram(benchmark::State& state)
{
    for (auto _ : state)
    {
        const double seconds = secondsToFirstPaint(besideMe("emptywindow"));
        if (seconds < 0)
        {
            state.SkipWithError("the empty window program did not paint");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_Quellflash(benchmark::State& state)
{
    for (auto _ : state)
    {
        const double seconds = secondsToFirstPaint(besideMe("quellflash"));
        if (seconds < 0)
        {
            state.SkipWithError("quellflash did not paint its window");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_EmptyWindowProgram)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3);
BENCHMARK(BM_Quellflash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
} // namespace

int main(int argc, char** argv)
{
    return runWithMedianRatios(argc, argv, {{"BM_Quellflash", "BM_EmptyWindowProgram"}});
}
