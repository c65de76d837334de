// The console base: deferred writes through the messenger, line input,
// formatted output, colours, and the archive listings that reach a console
// through the files library's seam.

#include "network/fconsole.h"

#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/fstring.h"
#include "base/sharedref.h"
#include "files/consoleaccess.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <thread>

namespace
{
// Keeps what is written; reads from a queue of characters.
class RecordingConsole : public FConsole
{
public:
    // Counts calls as well as keeping the text, so a test can tell two writes from one that
    // carries both texts.
    std::int32_t write(const ConstString& text) override
    {
        String copy(text);
        written += copy.text8();
        ++writes;
        return text.length();
    }
    char16_t readChar() override
    {
        // 0 stands for the end of input, so a test should not queue it as a character.
        if (input.empty())
            return 0;
        const char16_t c = input.front();
        input.pop_front();
        return c;
    }

    std::string written;
    int writes = 0;
    std::deque<char16_t> input;
};
} // namespace

TEST(FConsole, DeferredWritesWaitForTheMainThreadsDelivery)
{
    SharedRef<RecordingConsole> console(new RecordingConsole);
    console->deferWrite(String("one "));
    // The join fixes the order of the queue: "two" is posted from another thread, but always after
    // "one ".
    std::thread([&] { console->deferWrite(String("two")); }).join();
    // Of the three deferred texts only two reach write, as the count below shows: an empty one
    // causes no write.
    console->deferWrite(String(""));
    EXPECT_EQ(console->written, "");
    FMessenger::instance()->deliverPosted();
    EXPECT_EQ(console->written, "one two");
    EXPECT_EQ(console->writes, 2);

    // The component face defers the same way.
    IConsoleOutput* output = nullptr;
    // The query returns a counted reference, which is released below as soon as the text is
    // queued. The text still arrives, since the console itself is held by the test.
    ASSERT_EQ(console->queryInterface(IConsoleOutput::iid, reinterpret_cast<void**>(&output)), 0);
    EXPECT_EQ(output->writeText("three"), 0);
    output->release();
    EXPECT_EQ(console->written, "one two");
    FMessenger::instance()->deliverPosted();
    EXPECT_EQ(console->written, "one twothree");
}

TEST(FConsole, AConsoleThatGoesTakesItsQueuedWritesWithIt)
{
    FMessenger* messenger = FMessenger::instance();
    SharedRef<RecordingConsole> stays(new RecordingConsole);
    auto* goes = new RecordingConsole;
    // Its address, kept to be compared with the receivers of the queue only.
    FUnknown* gone = static_cast<CmObject*>(goes);
    // The lost text is queued between two for the other console, so removing it must leave its
    // neighbours and their order alone.
    stays->deferWrite(String("kept "));
    goes->deferWrite(String("lost"));
    stays->deferWrite(String("too"));
    ASSERT_TRUE(messenger->isPending(gone, "DeferWrite"));
    // Drops the only reference the test holds on this console. From here on its address may be
    // compared but not followed.
    goes->release();
    // Delivering would otherwise reach a console that is gone.
    EXPECT_FALSE(messenger->isPending(gone, nullptr));
    EXPECT_TRUE(messenger->isPending(static_cast<CmObject*>(stays.get()), "DeferWrite"));
    messenger->deliverPosted();
    EXPECT_EQ(stays->written, "kept too");
    EXPECT_FALSE(messenger->isPending(nullptr, nullptr));
}

// Calls receiveMessage directly, so text is written without any delivery. The result is -1 for a
// DeferWrite without text, 0 for a message of another name and 1 once the text is written.
TEST(FConsole, DeferWriteMessagesNeedTheirText)
{
    SharedRef<RecordingConsole> console(new RecordingConsole);
    SharedRef<FMessage> empty(new FMessage("DeferWrite"));
    EXPECT_EQ(console->receiveMessage(empty), -1);
    SharedRef<FMessage> other(new FMessage("Other"));
    EXPECT_EQ(console->receiveMessage(other), 0);
    SharedRef<FMessage> text(new FMessage("DeferWrite"));
    text->setObject("CmString", new CmString("hi"), true);
    EXPECT_EQ(console->receiveMessage(text), 1);
    EXPECT_EQ(console->written, "hi");
}

TEST(FConsole, ReadLineStopsAtTheCarriageReturnAndDropsTheLineFeed)
{
    SharedRef<RecordingConsole> console(new RecordingConsole);
    // 13 and 10 are carriage return and line feed. Neither is counted or kept: the first line is
    // "ab" with length 2, and the next is "c" with no line feed in front of it.
    console->input = {u'a', u'b', 13, 10, u'c'};
    String line;
    EXPECT_EQ(console->readLine(line), 2);
    EXPECT_STREQ(line.text8(), "ab");
    // The end of input ends a line too.
    EXPECT_EQ(console->readLine(line), 1);
    EXPECT_STREQ(line.text8(), "c");
    // With the queue empty, the result is 0.
    EXPECT_EQ(console->readLine(line), 0);
}

TEST(FConsole, PrintfFormatsAndColoursSwap)
{
    SharedRef<RecordingConsole> console(new RecordingConsole);
    // 2 to the power of 40 is 1099511627776, too large for 32 bits. The 19 characters are 5 for
    // "size=", 13 digits and one percent sign, which the format writes as two.
    EXPECT_EQ(console->printf(u"%s=%I64d%%", u"size", std::int64_t{1} << 40), 19);
    console->newLine();
    EXPECT_EQ(console->written, "size=1099511627776%\n");

    // A new console starts with 7 on 0. Setting the background to 4 and swapping makes it 4 on 7.
    EXPECT_EQ(console->getForeground(), 7);
    EXPECT_EQ(console->getBackground(), 0);
    console->setBackground(4);
    console->swapColors();
    EXPECT_EQ(console->getForeground(), 4);
    EXPECT_EQ(console->getBackground(), 7);

    // The base has no screen: out values stay as they were.
    UPoint size(3, 4);
    console->getSize(size);
    EXPECT_EQ(size.x, 3);
    EXPECT_FALSE(console->isAvailable());
    EXPECT_TRUE(console->isCursorVisible());
}

TEST(FConsole, TheFilesLibraryWritesToConsolesThroughItsSeam)
{
    // The test installs nothing itself, so the instance must already be in place when it starts.
    ConsoleAccess* access = ConsoleAccess::getInstance();
    ASSERT_NE(access, nullptr);
    SharedRef<RecordingConsole> console(new RecordingConsole);
    // The result is the count returned by the console's own write, 7 characters including the line
    // end. A null console is accepted and gives 0.
    EXPECT_EQ(access->write(console, String("<root>\n")), 7);
    EXPECT_EQ(console->written, "<root>\n");
    EXPECT_EQ(access->write(nullptr, String("x")), 0);
}
