/*
 * Writes crash reports into a scratch folder, reads the log back as raw text and searches it for
 * the expected lines. Most tests pass a hand-made CrashRecord straight to writeReport, which shows
 * the format, the appending and the refusal to touch foreign files. The last one raises a real
 * signal under CrashReporterGuard in a child process, where the log on disk is what the parent can
 * inspect.
 */
#include "files/standardfolders.h"
#include "shelltestenvironment.h"
#include "ui/shell/crashreporter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
// Binary mode keeps the "\r\n" line ends that the tests search for. A file that can't be opened
// gives an empty string, so a missing log shows up as a failed search.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CrashReporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep runs side by side out of each other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("qf_crash_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // Just the path: no log exists yet, so a test can put a file of its own there first.
        log = CrashReporter::logPathIn(folder.string());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static CrashRecord record(std::uint32_t code, int hour, int minute)
    {
        CrashRecord crash;
        crash.code = code;
        crash.localTime.tm_mday = 14;
        // Months count from 0 and years from 1900, so 11 and 126 print as 12 and 2026.
        crash.localTime.tm_mon = 11;
        crash.localTime.tm_year = 126;
        crash.localTime.tm_hour = hour;
        crash.localTime.tm_min = minute;
        return crash;
    }

    std::filesystem::path folder;
    std::filesystem::path log;
};
} // namespace

TEST_F(CrashReporterTest, ReportsAreAppendedToTheReportersOwnLog)
{
    ASSERT_TRUE(CrashReporter::writeReport(folder.string(), record(0xC0000005, 0, 5)));
    // Finds the log that the first call made, and must add to it rather than replace it.
    ASSERT_TRUE(CrashReporter::writeReport(folder.string(), record(0xC0000094, 13, 30)));
    const std::string text = readFile(log);
    // Searching backwards from position 0 can match at the very start alone, so this means "begins
    // with".
    EXPECT_EQ(text.rfind("\r\n=====", 0), 0u);
    EXPECT_NE(text.find(" - 14.12.2026 0:05\r\n"), std::string::npos); // midnight's hour is 0, not empty
    EXPECT_NE(text.find("Exception code: C0000005 ACCESS_VIOLATION\r\n"), std::string::npos);
    // The hour is printed without padding but the minutes keep two digits, as in 0:05 above.
    EXPECT_NE(text.find(" - 14.12.2026 13:30\r\n"), std::string::npos);
    EXPECT_NE(text.find("Exception code: C0000094 INT_DIVIDE_BY_ZERO\r\n"), std::string::npos);
    // A null fault address has no bytes to show and does not fault the reporter.
    EXPECT_EQ(text.find("Bytes at"), std::string::npos);
    EXPECT_NE(text.find("Call stack:"), std::string::npos);
}

TEST_F(CrashReporterTest, TheRegistersAtTheFaultAreReportedWhenTheSignalGaveThem)
{
    CrashRecord withRegisters = record(0xC0000005, 9, 15);
    withRegisters.hasRegisters = true;
    withRegisters.registers[16] = 0x401000; // RIP
    withRegisters.registers[0] = 0xDEADBEEF; // RAX
    withRegisters.hasFloatState = true;
    withRegisters.floatControl = 0x37F;
    ASSERT_TRUE(CrashReporter::writeReport(folder.string(), withRegisters));
    ASSERT_TRUE(CrashReporter::writeReport(folder.string(), record(0xC0000005, 9, 16)));
    const std::string text = readFile(log);
    // Register values are padded to 16 lower-case hex digits, unlike the upper-case exception
    // code.
    EXPECT_NE(text.find("\r\nRegisters:\r\nRAX=00000000deadbeef RBX="), std::string::npos);
    EXPECT_NE(text.find("RIP=0000000000401000"), std::string::npos);
    EXPECT_NE(text.find("Float Save:\r\nControl Word=  0000037f"), std::string::npos);
    // The second report had none: one section each.
    EXPECT_EQ(text.find("Registers:"), text.rfind("Registers:"));
}

TEST_F(CrashReporterTest, AFileTheReporterDidNotMakeIsLeftAlone)
{
    {
        // The inner block closes the stream, so the text is on disk before the reporter looks at
        // it.
        std::ofstream foreign(log, std::ios::binary);
        foreign << "the user's own notes";
    }
    EXPECT_FALSE(CrashReporter::writeReport(folder.string(), record(0xC0000005, 1, 0)));
    EXPECT_EQ(readFile(log), "the user's own notes");

    // Nor does it write through a link to somewhere else.
    std::filesystem::remove(log);
    const std::filesystem::path target = folder / "program";
    {
        std::ofstream program(target, std::ios::binary);
        program << "binary";
    }
    // The link takes the log's own name, which is why the foreign file had to be removed first.
    std::filesystem::create_symlink(target, log);
    EXPECT_FALSE(CrashReporter::writeReport(folder.string(), record(0xC0000005, 1, 0)));
    EXPECT_EQ(readFile(target), "binary");
}

TEST_F(CrashReporterTest, ExceptionNames)
{
    EXPECT_STREQ(CrashReporter::exceptionName(0xC00000FD), "STACK_OVERFLOW");
    EXPECT_STREQ(CrashReporter::exceptionName(0x80000001), "GUARD_PAGE");
    // An unlisted code gives an empty string, not null.
    EXPECT_STREQ(CrashReporter::exceptionName(0xE06D7363), "");
}

TEST_F(CrashReporterTest, AFaultUnderTheGuardIsReportedInTheSettingsFolder)
{
    // Has to come before the next line, which builds a path from XDG_CONFIG_HOME and can't do so
    // from null.
    useScratchEnvironment();
    const std::filesystem::path settings =
        std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Velmorant" / "CrashGuardTest";
    // A log left by an earlier run could satisfy the searches below without any new report.
    std::filesystem::remove(CrashReporter::logPathIn(settings.string()));
    // The block runs in a child process, so the folders, the guard and the signal leave this one
    // untouched. The child must still die after reporting; the empty pattern accepts whatever it
    // prints.
    EXPECT_DEATH(
        {
            setUpStandardFolders(ConstString(u"CrashGuardTest"));
            CrashReporterGuard guard;
            std::raise(SIGSEGV);
        },
        "");
    const std::string text = readFile(CrashReporter::logPathIn(settings.string()));
    EXPECT_NE(text.find("ACCESS_VIOLATION"), std::string::npos);
    // The report names the program file it comes from and that file's time.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    // The child runs the same program file as this process, so the link read here names the one in
    // the report.
    EXPECT_NE(text.find("\r\n" + program.filename().string() + "  Build "), std::string::npos);
    EXPECT_NE(text.find("Timestamp is "), std::string::npos);
    EXPECT_NE(text.find("\r\n" + std::filesystem::read_symlink("/proc/self/exe").string() + "\r\n---"),
              std::string::npos);
}
