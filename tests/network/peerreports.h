#pragma once

// What the sanitizers report in the partner processes (network_test_peer) a
// test starts. A partner inherits the test's environment: while a
// PeerReports lives, the sanitizers' options there send each report into a
// file of the partner's own (the checkers add ".<process id>") in a folder
// of the test's, under its settings folder in the build tree, instead of
// into the partner's output, which the test reads only in part or not at
// all, and which goes with a partner the test kills. When it goes it fails
// the test on every report there, gives the options back and removes the
// folder; a partner it is to see has been ended by then.
//
// Threads: made and let go on the test's thread while no other thread
// reads the environment, before the partners start.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

class PeerReports
{
public:
    PeerReports()
    {
        const char* settings = std::getenv("XDG_CONFIG_HOME");
        folder =
            std::filesystem::path(settings ? settings : ".") / ("peer-reports-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // Nothing but reports goes there: the leak checker's note of the
        // suppressions it matched (the platform's own) is left out. Later
        // options override earlier ones.
        const std::string reports = "log_path=" + (folder / "report").string() + ":print_suppressions=0";
        for (std::size_t i = 0; i < kOptions.size(); ++i)
        {
            const char* value = std::getenv(kOptions[i]);
            if (value)
                saved[i] = value;
            const std::string options = (value && *value ? std::string(value) + ":" : "") + reports;
            ::setenv(kOptions[i], options.c_str(), 1);
        }
    }
    ~PeerReports()
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        {
            std::ifstream in(entry.path());
            const std::string report(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
            ADD_FAILURE() << "a partner process reported a fault (" << entry.path().filename().string()
                          << "):\n"
                          << report;
        }
        for (std::size_t i = 0; i < kOptions.size(); ++i)
        {
            if (saved[i])
                ::setenv(kOptions[i], saved[i]->c_str(), 1);
            else
                ::unsetenv(kOptions[i]);
        }
        std::filesystem::remove_all(folder, ignored);
    }
    PeerReports(const PeerReports&) = delete;
    PeerReports& operator=(const PeerReports&) = delete;

private:
    static constexpr std::array<const char*, 4> kOptions = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS",
                                                            "TSAN_OPTIONS"};

    std::filesystem::path folder;
    std::array<std::optional<std::string>, 4> saved;
};
