#include "network/nhttpspool.h"

#include "network/descriptorread.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string NHttpSpool::systemTempFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && folder[0] == '/' ? folder : "/tmp";
}

std::unique_ptr<NHttpSpool> NHttpSpool::open(const std::string& folder, Budget& budget)
{
    // A file without a name: nobody else can open it, and it goes when it
    // is closed, however the server ends.
    int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
    {
        // A file system that has no such files: a named one (made for the
        // owner alone), whose name goes at once.
        std::string name = folder + "/.httpspool-XXXXXX";
        descriptor = ::mkostemp(name.data(), O_CLOEXEC);
        if (descriptor < 0)
            return nullptr;
        if (::unlink(name.c_str()) != 0)
        {
            (void)::close(descriptor);
            return nullptr;
        }
    }
    return std::unique_ptr<NHttpSpool>(new NHttpSpool(descriptor, budget));
}

NHttpSpool::~NHttpSpool()
{
    (void)::close(descriptor);
    budget.held -= written;
}

std::size_t NHttpSpool::append(const std::uint8_t* bytes, std::size_t count)
{
    // Counted before it is written, so the spools never hold more than the
    // bound; what the file does not take is given back.
    std::int64_t want = 0;
    std::int64_t now = budget.held.load();
    do
    {
        want = std::min(static_cast<std::int64_t>(count), budget.most - now);
        if (want <= 0)
            return 0;
    } while (!budget.held.compare_exchange_weak(now, now + want));
    std::int64_t done = 0;
    while (done < want)
    {
        const ssize_t wrote =
            ::pwrite(descriptor, bytes + done, static_cast<std::size_t>(want - done), written + done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += wrote;
    }
    budget.held -= want - done;
    written += done;
    return static_cast<std::size_t>(done);
}

bool NHttpSpool::readBlock(std::vector<std::uint8_t>& out, std::size_t most)
{
    const auto want = static_cast<std::size_t>(std::min(getRemaining(), static_cast<std::int64_t>(most)));
    const std::size_t start = out.size();
    out.resize(start + want);
    const std::size_t got = descriptorRead(descriptor, out.data() + start, want, readAt);
    out.resize(start + got);
    readAt += static_cast<std::int64_t>(got);
    if (readAt == written && ::ftruncate(descriptor, 0) == 0)
    {
        // Read to its end: the file starts again empty and its room is
        // given back.
        budget.held -= written;
        written = 0;
        readAt = 0;
    }
    return got == want;
}
