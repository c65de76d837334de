#pragma once

// A stand-in for the desktop's opener: a script that writes the arguments it
// was started with, one per line, into a file, so that a test sees exactly
// what a program would have been handed. It becomes the browser's opener
// setting while the fixture lives.

#include "base/fstring.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "ui/shell/ghtmlbrowser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

class RecordingOpener
{
public:
    RecordingOpener()
    {
        folder = std::filesystem::temp_directory_path() / ("qf_opener_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        script = folder / "opener.sh";
        record = folder / "arguments.txt";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << record.string()
                              << ".part\"\nmv \"" << record.string() << ".part\" \"" << record.string() << "\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const String path(script.string().c_str());
        FDefaultPool::instance()
            .getDefaults(GHTMLBrowser::kSettingsGroup, 0, true)
            ->setWideString(GHTMLBrowser::kOpenerKey, path.text16());
    }
    ~RecordingOpener()
    {
        FDefaultPool::instance().getDefaults(GHTMLBrowser::kSettingsGroup, 0, true)->removeValue(
            GHTMLBrowser::kOpenerKey);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The arguments of the next start, waiting for the script to finish (at
    // most ten seconds, so that a fault cannot hang the tests).
    std::string arguments()
    {
        for (int i = 0; i < 1000 && !std::filesystem::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        std::filesystem::remove(record);
        return text.str();
    }

    std::filesystem::path folder;
    std::filesystem::path script;
    std::filesystem::path record;
};
