/*
 * Checks file streams through the native file system, on real files in temporary folders, and on
 * bare stream objects that have no file. Much of it turns on the stream's error state: a transfer
 * or seek that fails leaves a system error code, which the stream keeps and also offers as a
 * portable file error and as text. Streams opened through the file system are given back with
 * closeStream(), and where a test looks at the file on disk it does so after that call. The last
 * test needs a host with a device that is always full and is skipped elsewhere.
 */
#include "base/classfactory.h"
#include "base/progressreporter.h"
#include "files/fileerror.h"
#include "tests/files/filesystemtesting.h"

#include <gtest/gtest.h>

namespace
{
FFileStream* openRead(FNPath& path)
{
    // The cast is not checked, but a null result stays null, so callers must test the pointer
    // before using it.
    return static_cast<FFileStream*>(
        FNFileSystem::instance()->openStream(&path, FFileStream::kRead, nullptr));
}
} // namespace

TEST(FFileStream, TheFirstErrorIsKeptUntilCleared)
{
    FFileStream stream(FFileStream::kRead);
    stream.setError(2);
    stream.setError(5);
    // With true, getError() gives the raw system code: 2 came first, so the later 5 is dropped.
    // Asking does not clear it, as the stream is still invalid on the next line.
    EXPECT_EQ(stream.getError(true), 2);
    EXPECT_FALSE(stream.isValid());
    stream.clearError();
    stream.setError(5);
    EXPECT_EQ(stream.getError(true), 5);

    struct Case
    {
        std::int32_t system;
        std::int32_t file;
    };
    // With false, the system code is translated: 112 becomes kDiskFull, for instance, 0 stays 0,
    // and 87 comes out as kUnexpected.
    for (const Case& c :
         {Case{2, FileError::kNotFound}, Case{5, FileError::kNotAllowed}, Case{112, FileError::kDiskFull},
          Case{123, FileError::kInvalidName}, Case{30, FileError::kReadWrite},
          Case{6009, FileError::kReadOnly}, Case{0, 0}, Case{87, FileError::kUnexpected}})
    {
        // A new stream for each case, since a stream that already has an error would keep the
        // first code and ignore the rest.
        FFileStream failed(FFileStream::kRead);
        failed.setError(c.system);
        EXPECT_EQ(failed.getError(false), c.file) << c.system;
    }
    String text;
    FFileStream clean(0);
    clean.getErrorText(text);
    EXPECT_EQ(std::u16string(text.text16()), u"No error occurred.");
    clean.setError(2);
    clean.getErrorText(text);
    EXPECT_EQ(std::u16string(text.text16()), u"The system cannot find the file specified.\r\n");
}

TEST(FFileStream, AStreamWithoutAFileFailsItsTransfers)
{
    // Made by name, the stream has neither path nor handle. The failures differ by call: a read
    // gives 0 bytes, a seek gives -1 and a clone gives null.
    FUnknown* made = ClassFactory::instance()->createByName("FFileStream");
    ASSERT_NE(made, nullptr);
    FStream* stream = castToStream(made);
    ASSERT_NE(stream, nullptr);
    char byte = 0;
    EXPECT_EQ(stream->readRaw(&byte, 1), 0);
    EXPECT_EQ(stream->seek(0, 0), -1);
    EXPECT_EQ(stream->clone(), nullptr);
    made->release();
}

TEST(FFileStream, SeeksSizesAndCuts)
{
    TempFolder folder;
    folder.write("f.bin", std::string(100, 'x'));
    FNPath path = pathIn(folder, "f.bin");
    auto* stream = static_cast<FFileStream*>(
        FNFileSystem::instance()->openStream(&path, FFileStream::kRead | FFileStream::kWrite, nullptr));
    ASSERT_NE(stream, nullptr);
    // Origin 2 counts from the end, so this is 100 + 0. Origins 0 and 1, used below, count from
    // the start and from the current position.
    EXPECT_EQ(stream->seek(0, 2), 100);
    EXPECT_TRUE(stream->isAtEnd());
    EXPECT_EQ(stream->seek(50, 0), 50);
    EXPECT_TRUE(stream->setSize(10));
    // Cutting the file does not move the position, which now lies 40 bytes beyond the new end.
    EXPECT_EQ(stream->tell(), 50);
    EXPECT_EQ(stream->getSize(), 10);
    // 50 - 60 would be -10, before the start of the file, so the seek is refused with an error
    // code of its own.
    EXPECT_EQ(stream->seek(-60, 1), -1);
    EXPECT_EQ(stream->getError(true), static_cast<std::int32_t>(ERROR_NEGATIVE_SEEK));
    FNFileSystem::instance()->closeStream(stream);
    EXPECT_EQ(folder.read("f.bin").size(), 10u);
}

TEST(FFileStream, ACancelledReportLeavesTheFileWhereItWas)
{
    TempFolder folder;
    folder.write("f.bin", "0123456789");
    FNPath path = pathIn(folder, "f.bin");
    FFileStream* stream = openRead(path);
    ASSERT_NE(stream, nullptr);
    ProgressReporter reporter;
    std::uint8_t cancel = 0;
    // The reporter is given the address, not the value: setting cancel further down is enough to
    // stop the next transfer.
    reporter.setAbortFlag(&cancel);
    stream->setProgress(&reporter);
    char buffer[4];
    EXPECT_EQ(stream->readRaw(buffer, 4), 4);
    EXPECT_EQ(reporter.getPosition(), 4);
    cancel = 1;
    // A cancelled transfer returns -1, unlike the 0 of a failed one, and the position stays at the
    // 4 bytes read before.
    EXPECT_EQ(stream->readRaw(buffer, 4), -1);
    EXPECT_EQ(stream->writeRaw(buffer, 4), -1);
    EXPECT_EQ(stream->tell(), 4);
    FNFileSystem::instance()->closeStream(stream);
}

TEST(FFileStream, AFullDiskIsAFailureNotASuccess)
{
    // The path reaches the host's /dev/full, a device that opens normally but refuses written
    // bytes for lack of space.
    FNPath full(u"C:\\dev\\full", FPath::kFile);
    auto* stream = static_cast<FFileStream*>(FNFileSystem::instance()->openStream(
        &full, FFileStream::kWrite | FFileStream::kShareRead | FFileStream::kShareWrite, nullptr));
    if (!stream)
        GTEST_SKIP() << "no /dev/full on this host";
    EXPECT_TRUE(stream->isValid());
    EXPECT_EQ(stream->writeRaw("abc", 3), 0);
    EXPECT_EQ(stream->getError(false), FileError::kDiskFull);
    EXPECT_FALSE(stream->isValid());
    // Once the error is set, the typed write reports failure as well.
    EXPECT_FALSE(stream->writeInt32(std::int32_t{1}));
    FNFileSystem::instance()->closeStream(stream);
}
