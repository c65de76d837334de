#pragma once

// A small file system of its own (tmpfs) mounted on a folder for a test, so
// that a disk that is full or read-only can be had for real: filled to the
// last byte, or mounted again read-only. Mounting needs the right to mount
// (root in a container that grants it); without it the mount reports
// failure and the test skips. The destructor unmounts.

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class TmpfsMount
{
public:
    // The folder must exist.
    TmpfsMount(const std::string& folder, std::size_t kilobytes) : folder(folder)
    {
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~TmpfsMount()
    {
        if (mounted)
            ::umount2(folder.c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool isMounted() const { return mounted; }

    // Writes a file of that name until the file system takes no more.
    bool fill(const std::string& name) const
    {
        const int file = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0)
            return false;
        const std::vector<char> block(4096, 'x');
        bool full = false;
        while (!full)
        {
            const ssize_t written = ::write(file, block.data(), block.size());
            full = written < 0 ? errno == ENOSPC : written == 0;
            if (written < 0 && !full)
                break;
        }
        ::close(file);
        return full;
    }

    bool makeReadOnly() const
    {
        return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                       nullptr) == 0;
    }

private:
    std::string folder;
    bool mounted = false;
};
