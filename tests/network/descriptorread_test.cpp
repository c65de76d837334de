#include "network/descriptorread.h"
#include "tests/network/waituntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <pthread.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{

std::atomic<bool> interrupted{false};
void noteInterruption(int)
{
    interrupted = true;
}

// Whether the thread waits in the system's read.
bool waitsInRead(pid_t thread)
{
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
    std::string number;
    return file >> number && number == std::to_string(SYS_read);
}

// A read that gives only what has come and a read a signal breaks off are
// gone on from: the bytes come whole, in order. The second piece is written
// only once the first was taken and the reader, waiting for more, was
// interrupted.
TEST(DescriptorRead, ReadsCutShortOrBrokenOffGoOnUntilTheCountCame)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    struct sigaction action{};
    action.sa_handler = noteInterruption; // no SA_RESTART: the read ends with EINTR
    struct sigaction before{};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &before), 0);
    interrupted = false;

    std::atomic<pid_t> readerId{0};
    std::string got(6, '\0');
    std::size_t count = 0;
    std::thread reader([&] {
        readerId = ::gettid();
        count = descriptorRead(ends[0], reinterpret_cast<std::uint8_t*>(got.data()), got.size());
    });
    ASSERT_EQ(::write(ends[1], "abc", 3), 3);
    int waiting = -1;
    EXPECT_TRUE(waitUntil([&] { return ::ioctl(ends[0], FIONREAD, &waiting) == 0 && waiting == 0; }));
    EXPECT_TRUE(waitUntil([&] { return readerId != 0 && waitsInRead(readerId); }));
    EXPECT_EQ(::pthread_kill(reader.native_handle(), SIGUSR1), 0);
    EXPECT_TRUE(waitUntil([] { return interrupted.load(); }));
    EXPECT_EQ(::write(ends[1], "def", 3), 3);
    reader.join();
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(got, "abcdef");

    (void)::sigaction(SIGUSR1, &before, nullptr);
    (void)::close(ends[0]);
    (void)::close(ends[1]);
}

// A read at an offset takes the bytes there and leaves the descriptor's
// position; a read past the end gives what there was.
TEST(DescriptorRead, AReadAtAnOffsetLeavesThePositionAndStopsAtTheEnd)
{
    const int file = ::memfd_create("descriptorread", MFD_CLOEXEC);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::pwrite(file, "0123456789", 10, 0), 10);
    std::uint8_t bytes[10] = {};
    EXPECT_EQ(descriptorRead(file, bytes, 4, 3), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), "3456");
    EXPECT_EQ(descriptorRead(file, bytes, 2), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 2), "01");
    EXPECT_EQ(descriptorRead(file, bytes, 10, 8), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 2), "89");
    EXPECT_EQ(descriptorRead(file, bytes, 10), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 8), "23456789");
    (void)::close(file);
}

} // namespace
