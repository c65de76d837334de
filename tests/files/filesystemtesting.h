#pragma once

// Helpers of the file-system tests: native paths in a temporary folder and
// a file system whose files stop taking bytes after a limit, as a full disk
// does.

#include "base/fstream.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "tests/platform/tempfolder.h"

#include <cstdint>
#include <string>

inline FNPath pathIn(const TempFolder& folder, const std::string& name, std::uint16_t type = FPath::kFile)
{
    return FNPath(ConstString(folder.windows(name).c_str()), type);
}

// A file stream that refuses every byte beyond a budget, as a disk does
// when it is full.
class FullDiskStream : public FFileStream
{
public:
    FullDiskStream(std::int32_t mode, std::int64_t budget) : FFileStream(mode), budget(budget) {}

    std::int64_t writeRaw(const void* buffer, std::int64_t size) override
    {
        const std::int64_t taken = size < budget ? size : budget;
        const std::int64_t written = taken > 0 ? FFileStream::writeRaw(buffer, taken) : 0;
        budget -= written;
        if (written < size)
            setError(static_cast<std::int32_t>(ERROR_DISK_FULL));
        return written;
    }

private:
    std::int64_t budget;
};

// The native file system, except that files it creates are full after
// budget bytes.
class FullDiskFileSystem : public FNFileSystem
{
public:
    explicit FullDiskFileSystem(std::int64_t budget) : budget(budget) {}

    FStream* openFile(FPath* path, std::int32_t mode, std::int32_t* systemError) override
    {
        FStream* opened = FNFileSystem::openFile(path, mode, systemError);
        auto* file = dynamic_cast<FFileStream*>(opened);
        if (!file)
            return opened;
        // Hand the open file over to a stream with a budget.
        auto* limited = new FullDiskStream(mode, budget);
        limited->setHandle(file->getHandle());
        file->setHandle(nullptr);
        FPath* filePath = file->getPath();
        filePath->addRef();
        limited->setPath(filePath);
        file->release();
        return limited;
    }

private:
    std::int64_t budget;
};
