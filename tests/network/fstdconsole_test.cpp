/*
 * Runs a console object and its progress display against a pipe instead of a screen and compares
 * the exact bytes that arrive. A PipedConsole joins the two ends: a test acts on the console, then
 * calls output() to fetch what that action wrote. Since output() drains the pipe, where it is
 * called decides which bytes the next comparison sees. The terminal flag separates plain text
 * output from output with escape sequences.
 */
#include "base/fstring.h"
#include "network/fstdconsole.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{

// A console whose output goes into a pipe that the test reads.
struct PipedConsole
{
    explicit PipedConsole(bool terminal)
    {
        // Without O_NONBLOCK the loop in output() would hang on the empty pipe, because the write
        // end stays open in this same process.
        EXPECT_EQ(::pipe2(fds, O_NONBLOCK), 0);
        console = new FStdConsole(win32::TextTerminal(fds[1], -1, terminal));
        (void)output();
    }
    ~PipedConsole()
    {
        // The console goes before its descriptor is closed, so anything it writes while ending
        // still has a valid target.
        console->release();
        ::close(fds[0]);
        ::close(fds[1]);
    }
    // What was written since the last call.
    std::string output()
    {
        std::string bytes;
        char buffer[4096];
        for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(got));
        return bytes;
    }

    int fds[2] = {-1, -1};
    FStdConsole* console = nullptr;
};

TEST(FStdConsole, ColourIndexesMapToTheAttributeBits)
{
    const struct
    {
        std::int32_t index;
        std::uint16_t foreground;
    } cases[] = {{0, 0},     {1, 0x0F},  {2, 0x07},  {11, 0x07}, {12, 0x04}, {13, 0x0C}, {14, 0x04},
                 {16, 0x0A}, {19, 0x09}, {21, 0x05}, {22, 0x0D}, {25, 0x0E}, {26, 0x06}, {27, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(FStdConsole::colorAttribute(c.index, false), c.foreground) << c.index;
        // A background is the foreground value four bits higher: index 12 gives 0x04 and 0x40.
        EXPECT_EQ(FStdConsole::colorAttribute(c.index, true), c.foreground << 4) << c.index;
    }
    PipedConsole piped(false);
    EXPECT_EQ(piped.console->getAttribute(), 0x07);
    piped.console->setBackground(18);
    piped.console->swapColors();
    // Background 18 over the default foreground makes 0x17; swapping the two halves gives 0x71.
    EXPECT_EQ(piped.console->getAttribute(), 0x71);
}

TEST(FStdConsole, WritesTextAndFollowsTheCursor)
{
    PipedConsole piped(false);
    // The count is in UTF-16 units, 9 here, while the UTF-8 output has 10 bytes because é takes
    // two.
    EXPECT_EQ(piped.console->write(String(u"héllo\n ab")), 9);
    EXPECT_EQ(piped.output(), "h\xC3\xA9llo\n ab");
    UPoint cursor;
    piped.console->getCursor(cursor);
    EXPECT_EQ(cursor.x, 3);
    EXPECT_EQ(cursor.y, 1);
    EXPECT_EQ(piped.console->printf(u"%d-%s", 42, u"x"), 4);
    EXPECT_EQ(piped.output(), "42-x");
}

TEST(FStdConsole, OnATerminalColoursAndCursorMovesAreSent)
{
    PipedConsole piped(true);
    piped.console->setForeground(13);
    EXPECT_EQ(piped.output(), "\x1b[0;91;40m");
    piped.console->setCursor(UPoint(4, 2));
    // The sequence counts from 1 and names the row first, so x 4, y 2 becomes row 3, column 5.
    EXPECT_EQ(piped.output(), "\x1b[3;5H");
    piped.console->clearLine(7);
    EXPECT_EQ(piped.output(), "\x1b[8;1H\x1b[2K");
    piped.console->showCursor(false);
    EXPECT_FALSE(piped.console->isCursorVisible());
    EXPECT_EQ(piped.output(), "\x1b[?25l");
}

TEST(ConsoleProgress, DrawsABarALineAndASpinner)
{
    {
        PipedConsole piped(false);
        ConsoleProgress bar(*piped.console, ConsoleProgress::kBar, u"Upload");
        bar.begin();
        (void)piped.output();
        bar.setPosition(50);
        const std::string drawn = piped.output();
        std::string blocks;
        for (int i = 0; i < 40; ++i)
            blocks += "\xE2\x96\x88";
        EXPECT_EQ(drawn, blocks + "50.00 %");
    }
    {
        PipedConsole piped(false);
        ConsoleProgress line(*piped.console, ConsoleProgress::kTextLine, u"Upload");
        line.begin();
        line.setText(u"block 3");
        const std::string drawn = piped.output();
        EXPECT_NE(drawn.find("(0.00 %) Upload block 3..."), std::string::npos) << drawn;
        line.end();
        // end() moves to 100 % and drops the text set for the last step.
        EXPECT_NE(piped.output().find("(100.00 %) Upload ..."), std::string::npos);
    }
    {
        PipedConsole piped(false);
        ConsoleProgress spinner(*piped.console, ConsoleProgress::kSpinner, nullptr);
        std::string turns;
        for (int i = 0; i < 9; ++i)
        {
            spinner.advance(1);
            turns += piped.output();
        }
        // Four signs make a turn, so the ninth step shows the first sign again.
        EXPECT_EQ(turns, "|/-\\|/-\\|");
    }
}

} // namespace
