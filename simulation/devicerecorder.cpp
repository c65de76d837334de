/*
 * Checks the image folder and opens the log before a recorder is handed out, then writes what the
 * device reports through the observer calls. Messages go to the log as timed hex lines, images to
 * the folder by way of a temporary file. An empty log or folder setting turns that half off
 * without an error. One mutex covers both calls, and the start time is set once, in open.
 */
#include "simulation/devicerecorder.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace sim
{
std::shared_ptr<DeviceRecorder> DeviceRecorder::open(const std::string& logFile,
                                                     const std::string& imageFolder, std::string& error,
                                                     Place& failed)
{
    if (!imageFolder.empty())
    {
        struct stat status{};
        if (::stat(imageFolder.c_str(), &status) != 0)
        {
            error = imageFolder + ": " + std::strerror(errno);
            failed = Place::ImageFolder;
            return nullptr;
        }
        if (!S_ISDIR(status.st_mode))
        {
            error = imageFolder + ": not a folder";
            failed = Place::ImageFolder;
            return nullptr;
        }
    }
    // The constructor is private, so make_shared could not reach it. If the log fails to open
    // below, dropping this pointer destroys the recorder, whose null log is then not closed.
    std::shared_ptr<DeviceRecorder> recorder(new DeviceRecorder);
    recorder->folder = imageFolder;
    recorder->start = std::chrono::steady_clock::now();
    if (!logFile.empty())
    {
        recorder->log = std::fopen(logFile.c_str(), "w");
        if (!recorder->log)
        {
            error = logFile + ": " + std::strerror(errno);
            failed = Place::Log;
            return nullptr;
        }
        char stamp[32] = "";
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        if (gmtime_r(&now, &utc))
            std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
        std::fprintf(recorder->log, "# simulated Quellbridge plugged in at %s\n", stamp);
        std::fflush(recorder->log);
    }
    return recorder;
}

DeviceRecorder::~DeviceRecorder()
{
    if (log)
        std::fclose(log);
}

void DeviceRecorder::messageTaken(const std::vector<std::uint8_t>& message, QuellbridgeDevice::TimePoint time)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!log)
        return;
    // 12345 ms splits into 12 and 345, which prints as 12.345 with the seconds padded to five
    // places.
    const long long millis = std::chrono::duration_cast<std::chrono::milliseconds>(time - start).count();
    std::fprintf(log, "%5lld.%03lld", millis / 1000, millis % 1000);
    for (std::uint8_t byte : message)
        std::fprintf(log, " %02X", byte);
    std::fputc('\n', log);
    std::fflush(log);
}

void DeviceRecorder::imagesApplied(const std::vector<std::uint8_t>& software,
                                   const std::vector<std::uint8_t>& hardware)
{
    std::lock_guard<std::mutex> guard(lock);
    if (folder.empty())
        return;
    // An empty image means that this kind was not applied, so its earlier file stays.
    if (!software.empty())
        writeImage("software.bin", software);
    if (!hardware.empty())
        writeImage("hardware.bin", hardware);
}

void DeviceRecorder::writeImage(const char* name, const std::vector<std::uint8_t>& image)
{
    const std::string target = folder + "/" + name;
    const std::string fresh = target + ".writing";
    std::FILE* file = std::fopen(fresh.c_str(), "wb");
    if (!file)
        return;
    // The test below calls fclose first so that the file is closed even after a short write; the
    // rename runs only when write and close both succeeded.
    const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    // A record that cannot be written leaves the previous one; the device goes on.
    if (std::fclose(file) != 0 || !written || std::rename(fresh.c_str(), target.c_str()) != 0)
        std::remove(fresh.c_str());
}
} // namespace sim
