#include "tests/app/x11/quellflashsession.h"

#include "simulation/firmwarefilewriter.h"
#include "simulation/samplefirmware.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace e2e
{
std::string nameOf(WindowManager manager)
{
    return manager == WindowManager::None ? "NoWindowManager" : "Openbox";
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::string& content)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string sampleFirmwareFile()
{
    const sim::SampleFirmware sample = sim::makeSampleFirmware();
    return std::string(sample.file.begin(), sample.file.end());
}

std::string otherFirmwareFile()
{
    sim::FirmwareFileWriter file;
    file.containerHeader()
        .versions({2, 1, 7, 3, 10}, {}, {4, 2, 7, 3, 10})
        .image("SWDT", "SWCS", sim::FirmwareFileWriter::rawSoftware(500, 4, 2, 0xA3, 0x07));
    return std::string(file.bytes.begin(), file.bytes.end());
}

void QuellflashSession::SetUp()
{
    if (std::getenv("QF_NO_XVFB"))
        GTEST_SKIP() << "no Xvfb here";
    ASSERT_TRUE(display.open()) << "no X display";
    scratchFolder = std::make_unique<TempFolder>();
    ASSERT_FALSE(scratchFolder->host().empty()) << "no scratch folder";
    scratch = scratchFolder->host();
    for (const char* folder : {"home", "files", "record", "tmp", "ocr", "reports"})
        std::filesystem::create_directories(scratch / folder);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    std::replace(name.begin(), name.end(), '/', '-');
    shotPrefix = std::string(QF_ARTEFACT_DIR) + "/" + name;
    // Pictures of an earlier run of this test would mislead.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(QF_ARTEFACT_DIR, ignored))
        if (entry.path().filename().string().rfind(name + "-", 0) == 0)
            std::filesystem::remove(entry.path(), ignored);
    if (GetParam() == WindowManager::Openbox)
    {
        windowManager = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                                       baseEnvironment(), (scratch / "openbox.log").string());
        ASSERT_TRUE(windowManager->started()) << "openbox did not start";
        ASSERT_TRUE(display.waitForWindowManager(30s)) << "openbox did not come up";
    }
}

void QuellflashSession::TearDown()
{
    endPrograms();
    if (scratchFolder)
        expectNoSanitizerReports();
    scratchFolder.reset();
}

void QuellflashSession::expectNoSanitizerReports()
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(reportsFolder(), ignored))
        ADD_FAILURE() << "a program the test started reported a fault (" << entry.path().filename().string()
                      << "):\n"
                      << readFile(entry.path());
}

void QuellflashSession::endPrograms()
{
    if (program)
        shot("end");
    program.reset();
    windowManager.reset();
}

std::vector<std::string> QuellflashSession::baseEnvironment() const
{
    std::vector<std::string> environment = {
        "DISPLAY=" + std::string(std::getenv("DISPLAY")),
        "HOME=" + (scratch / "home").string(),
        "XDG_CONFIG_HOME=" + (scratch / "home" / ".config").string(),
        "TMPDIR=" + (scratch / "tmp").string(),
        "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
    };
    // The test's own options, each with the reports going into a file of
    // the process's own in reportsFolder() (the checkers add ".<process
    // id>") rather than into the program's output, which nobody reads
    // unless the test fails: a program the test ends itself is not asked
    // how it ended, so a fault found in it would go unseen. Nothing else
    // goes there: the leak checker's note of the suppressions it matched (the
    // platform's own) is left out. Later options override earlier ones.
    const std::string reports = "log_path=" + (reportsFolder() / "report").string() + ":print_suppressions=0";
    for (const char* passed : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
    {
        const char* value = std::getenv(passed);
        environment.push_back(std::string(passed) + "=" + (value && *value ? std::string(value) + ":" : "") +
                              reports);
    }
    return environment;
}

std::vector<std::string>
QuellflashSession::simulatedEnvironment(const std::vector<std::string>& settings) const
{
    std::vector<std::string> environment = baseEnvironment();
    environment.push_back("QF_HEADLESS=0");
    environment.push_back("QF_SIMULATE_QUELLBRIDGE=1");
    if (record == DeviceRecord::Kept)
    {
        environment.push_back("QF_SIMULATED_LOG=" + logPath().string());
        environment.push_back("QF_SIMULATED_IMAGES=" + (scratch / "record").string());
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    return environment;
}

void QuellflashSession::startProgram(const std::vector<std::string>& command,
                                     const std::vector<std::string>& environment,
                                     const std::filesystem::path& workingFolder)
{
    program =
        std::make_unique<ChildProcess>(command, environment, outputPath().string(), workingFolder.string());
    ASSERT_TRUE(program->started());
}

void QuellflashSession::waitForSetupWindow()
{
    ASSERT_TRUE(display.waitForWindow(kSetupTitle, 120s))
        << "the window did not show; " << display.describeWindows() << "; output: " << readFile(outputPath());
    // The window is drawn once the texts read.
    ASSERT_TRUE(waitForText(kSetupTitle, "Browse...", 60s));
}

void QuellflashSession::start(const std::vector<std::string>& settings, const std::string& document)
{
    std::vector<std::string> command{QF_QUELLFLASH_PATH};
    if (!document.empty())
        command.push_back(document);
    ASSERT_NO_FATAL_FAILURE(startProgram(command, simulatedEnvironment(settings), scratch / "files"));
    ASSERT_NO_FATAL_FAILURE(waitForSetupWindow());
    shot("started");
}

void QuellflashSession::shot(const std::string& step)
{
    static_cast<void>(display.savePng(shotPrefix + "-" + step + ".png"));
}

std::vector<Box> QuellflashSession::programWindows()
{
    std::vector<Box> found;
    for (const auto& [name, place] : display.windows())
        if (name.find(kSetupTitle) != std::string::npos)
            found.push_back(place);
    std::stable_sort(found.begin(), found.end(),
                     [](const Box& a, const Box& b) { return a.width * a.height > b.width * b.height; });
    return found;
}

std::optional<Box> QuellflashSession::setupWindow()
{
    const std::vector<Box> found = programWindows();
    return found.empty() ? std::nullopt : std::optional<Box>(found.front());
}

std::vector<Word> QuellflashSession::words(const std::string& title)
{
    std::vector<Word> read;
    const std::optional<Box> setup = setupWindow();
    auto isSetup = [&](const Box& place)
    { return setup && place.x == setup->x && place.y == setup->y && place.width == setup->width; };
    for (const auto& [name, place] : display.windows())
    {
        const bool wanted = title.empty()          ? !isSetup(place)
                            : title == kSetupTitle ? isSetup(place)
                                                   : name.find(title) != std::string::npos;
        if (!wanted || place.width <= 0 || place.height <= 0)
            continue;
        // A small window (a menu of two ports) reads badly alone: OCR reads
        // it with what is around it, and keeps its words. A larger one (an
        // alert) reads best alone: with the window behind it and its frame
        // around, OCR misreads a word now and then ("Tile").
        const int around = place.height < 80 ? 40 : 0;
        const int left = std::max(0, place.x - around);
        const int top = std::max(0, place.y - around);
        const Box screen = display.screen();
        const Box wider{left, top, std::min(screen.width, place.x + place.width + around) - left,
                        std::min(screen.height, place.y + place.height + around) - top};
        for (const Word& word : display.readWords(wider, (scratch / "ocr").string()))
            if (word.box.centerX() >= place.x && word.box.centerX() < place.x + place.width &&
                word.box.centerY() >= place.y && word.box.centerY() < place.y + place.height)
                read.push_back(word);
        if (!title.empty())
            break;
    }
    return read;
}

std::optional<Box> QuellflashSession::waitForPhrase(const std::string& title, const std::string& phrase,
                                                    std::chrono::milliseconds timeout,
                                                    std::optional<Box> within)
{
    std::optional<Box> found;
    std::string lastRead;
    const bool seen = waitUntil(
        [&]
        {
            const std::vector<Word> read = words(title);
            lastRead = textOf(read);
            const std::vector<Box> boxes = findPhrases(read, phrase, within);
            if (!boxes.empty())
                found = boxes.front();
            return found.has_value();
        },
        timeout);
    if (!seen)
    {
        shot("missing-" + phrase.substr(0, 20));
        ADD_FAILURE() << "\"" << phrase << "\" not seen in "
                      << (title.empty() ? "the windows in front" : title) << "; read: " << lastRead
                      << "; windows: " << display.describeWindows();
    }
    return found;
}

bool QuellflashSession::waitForText(const std::string& title, const std::string& phrase,
                                    std::chrono::milliseconds timeout)
{
    return waitForPhrase(title, phrase, timeout).has_value();
}

void QuellflashSession::clickPhrase(const std::string& title, const std::string& phrase,
                                    std::optional<Box> within)
{
    const std::optional<Box> box = waitForPhrase(title, phrase, 60s, within);
    ASSERT_TRUE(box) << "nothing to click for \"" << phrase << "\"";
    click(box->centerX(), box->centerY());
}

void QuellflashSession::click(int x, int y)
{
    ASSERT_TRUE(program) << "no program to click on";
    EXPECT_TRUE(display.click(x, y, program->id()))
        << "no click at " << x << "," << y << ": " << display.describeInput();
}

void QuellflashSession::typeText(const std::string& text)
{
    ASSERT_TRUE(program) << "no program to type to";
    EXPECT_TRUE(display.typeText(text, program->id()))
        << "\"" << text << "\" not typed: " << display.describeInput();
}

void QuellflashSession::pressKeys(const std::string& keys)
{
    ASSERT_TRUE(program) << "no program to press keys for";
    EXPECT_TRUE(display.pressKeys(keys, program->id()))
        << keys << " not pressed: " << display.describeInput();
}

// OCR reads the labels beside the menus unreliably once a port is chosen;
// the "Core Version:" row under them reads well, and the menus stand above
// it as the window lays them out (rows of 20 pixels, 8 apart).
std::optional<Box> QuellflashSession::menuRow(int index)
{
    const std::optional<Box> core = waitForPhrase(kSetupTitle, "Core Version:");
    if (!core)
        return std::nullopt;
    const int center = core->centerY() - (index == kInputMenu ? 64 : 36);
    return Box{core->x - 4, center - 12, 292, 24};
}

bool QuellflashSession::waitForMenuText(int menu, const std::string& text)
{
    const std::optional<Box> row = menuRow(menu);
    if (!row)
        return false;
    std::string lastRead;
    const bool seen = waitUntil(
        [&]
        {
            // The menus' small data font reads only grown further, and each
            // size misreads some names: four times, then three.
            for (const int scale : {4, 3})
            {
                const std::vector<Word> read = display.readWords(*row, (scratch / "ocr").string(), scale);
                lastRead = textOf(read);
                if (!findPhrases(read, text).empty())
                    return true;
            }
            return false;
        },
        30s);
    EXPECT_TRUE(seen) << "the " << (menu == kInputMenu ? "input" : "output") << " menu shows \"" << lastRead
                      << "\", not \"" << text << "\"";
    return seen;
}

void QuellflashSession::choosePortByMouse(int menu, const std::string& port)
{
    const std::optional<Box> row = menuRow(menu);
    ASSERT_TRUE(row);
    click(row->centerX(), row->centerY());
    // The menu lists "Not Connected" and the device's ports; OCR misreads
    // the short rest of a port's name in so small a window, so the item is
    // found by its first word, and the menu's text checked.
    const std::optional<Box> item = waitForPhrase("", port.substr(0, port.find(' ')), 30s);
    ASSERT_TRUE(item) << "the menu did not offer " << port;
    shot("menu-" + port);
    click(item->centerX(), item->centerY());
    ASSERT_TRUE(waitForMenuText(menu, port));
}

// OCR reads "Browse..." well alone, but runs it into a long path in the
// field beside it: the button is found where the window lays it out.
std::optional<Box> QuellflashSession::browseButton()
{
    const std::optional<Box> setup = setupWindow();
    if (!setup)
        return std::nullopt;
    return Box{setup->x + 296, setup->y + 270, 80, 20};
}

void QuellflashSession::typePath(const std::string& path)
{
    const std::optional<Box> browse = browseButton();
    ASSERT_TRUE(browse);
    // The field stands left of the button.
    click(browse->x - 150, browse->centerY());
    pressKeys("ctrl+a");
    typeText(path);
    pressKeys("Return");
}

// "Upload Firmware" is the button at the left end of the row of "Quit"
// (OCR misses its text now and then; the row is the window's last, 16
// pixels in from its left edge).
void QuellflashSession::uploadByMouse()
{
    const std::optional<Box> setup = setupWindow();
    const std::optional<Box> quit = waitForPhrase(kSetupTitle, "Quit");
    ASSERT_TRUE(setup && quit);
    click(setup->x + 40, quit->centerY());
}

void QuellflashSession::chooseInDialog(const std::string& name)
{
    const std::optional<Box> dialog = display.findWindow("Open");
    ASSERT_TRUE(dialog);
    const std::optional<Box> item = waitForPhrase("Open", name);
    ASSERT_TRUE(item);
    click(item->centerX(), item->centerY());
    // The button, not the title: the lowest "Open" in the dialog.
    std::optional<Box> button;
    ASSERT_TRUE(waitUntil(
        [&]
        {
            for (const Box& box : findPhrases(words("Open"), "Open"))
                if (box.y > dialog->y + dialog->height / 2)
                    button = box;
            return button.has_value();
        },
        60s));
    click(button->centerX(), button->centerY());
    ASSERT_TRUE(display.waitForNoWindow("Open", 60s)) << "the file dialog stayed open";
}

std::optional<Box> QuellflashSession::buttonOf(const Box& alert)
{
    const std::vector<std::uint32_t> pixels = display.capture(alert);
    if (pixels.empty())
        return std::nullopt;
    auto dark = [&](int x, int y)
    {
        const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * alert.width + x];
        return (pixel >> 16 & 0xFF) < 0x30 && (pixel >> 8 & 0xFF) < 0x30 && (pixel & 0xFF) < 0x30;
    };
    auto darkRow = [&](int y)
    {
        for (int x = 0; x < alert.width; ++x)
            if (dark(x, y))
                return true;
        return false;
    };
    // From the bottom up: the rows the button's frame runs through, each
    // with something black in it, up to the empty rows between the button
    // and the message (which may wrap into the lower part of the alert).
    int bottom = alert.height - 1;
    while (bottom >= 0 && !darkRow(bottom))
        --bottom;
    if (bottom < 0)
        return std::nullopt;
    int top = bottom;
    while (top > 0 && darkRow(top - 1))
        --top;
    int left = alert.width, right = -1;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < alert.width; ++x)
            if (dark(x, y))
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return Box{alert.x + left, alert.y + top, right - left + 1, bottom - top + 1};
}

std::optional<Box> QuellflashSession::alertButton()
{
    const std::optional<Box> setup = setupWindow();
    std::optional<Box> alert;
    for (const auto& [name, place] : display.windows())
        if (setup && !(place.x == setup->x && place.y == setup->y && place.width == setup->width) &&
            (!alert || place.width * place.height > alert->width * alert->height))
            alert = place;
    if (!alert)
        return std::nullopt;
    return buttonOf(*alert);
}

void QuellflashSession::expectExit(const std::string& how, std::chrono::milliseconds timeout)
{
    const std::optional<int> status = program->waitForExit(timeout);
    EXPECT_EQ(status, 0) << how << " did not end the program cleanly; output: " << readFile(outputPath());
    if (!status)
        shot("still-running");
    program.reset();
}

std::vector<std::string> QuellflashSession::loggedMessages() const
{
    std::vector<std::string> messages;
    std::ifstream in(logPath());
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#' && line.size() > 10)
            messages.push_back(line.substr(10));
    return messages;
}
} // namespace e2e
