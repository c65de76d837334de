#pragma once

// A firmware file whose reading the test holds: a raw image of the size
// given (every byte kByte) served by a file system mounted as an archive,
// so that the program reaches it through an ordinary path (path()). Each
// read of its stream waits at a gate until the test lets it through: the
// test waits until a read stands at the gate (a state, not a time), checks
// what it wants while the reader is held there, and then lets one read or
// all of them through. The file is no file on a disk: it takes no room.
//
// Threads: the stream is read on any thread; the test drives the gate from
// its own. The gate's state carries its lock, and is shared with the
// streams, which may outlive the file (a firmware keeps its file open).

#include "base/fstream.h"
#include "base/fuid.h"
#include "files/farchivemanager.h"
#include "files/ffilesystem.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class GatedFirmwareFile
{
public:
    static constexpr std::uint8_t kByte = 0x11;

    // Mounted under this ID; one gated file at a time.
    GatedFirmwareFile(const std::string& name, std::int64_t size)
        : fileSize(size), fileSystem(new FileSystem(shared, size))
    {
        std::u16string text = u"vqb:\\" + std::u16string(kIdText) + u"\\";
        path16 = text + std::u16string(name.begin(), name.end());
        mounted = FArchiveManager::instance()->addArchive(fileSystem, ConstString(u"vqb"), kId);
    }
    ~GatedFirmwareFile()
    {
        openAll();
        if (mounted)
            FArchiveManager::instance()->removeArchive(ConstString(u"vqb"), kId, true);
        fileSystem->release();
    }
    GatedFirmwareFile(const GatedFirmwareFile&) = delete;
    GatedFirmwareFile& operator=(const GatedFirmwareFile&) = delete;

    bool isMounted() const { return mounted; }
    const std::u16string& path() const { return path16; }

    // Waits until a read stands at the gate and every read let through has
    // passed it. False when none came within a bound that only a broken
    // reader reaches.
    [[nodiscard]] bool waitForReadAtGate()
    {
        std::unique_lock<std::mutex> hold(gate.lock);
        return gate.changed.wait_for(hold, std::chrono::minutes(2),
                                     [this] { return gate.waiting > 0 && gate.allowed == 0 && !gate.open; });
    }
    // Lets the reads through one at a time until the read standing at the
    // gate is the file's last: it reads up to the file's end. False when a
    // read did not come (bounded as above).
    [[nodiscard]] bool holdAtLastRead()
    {
        for (;;)
        {
            if (!waitForReadAtGate())
                return false;
            {
                std::lock_guard<std::mutex> hold(gate.lock);
                if (gate.waitingUpTo >= fileSize)
                    return true;
            }
            letThrough(1);
        }
    }
    // Waits until every stream opened on the file was closed (bounded as
    // above).
    [[nodiscard]] bool waitForAllClosed()
    {
        std::unique_lock<std::mutex> hold(gate.lock);
        return gate.changed.wait_for(hold, std::chrono::minutes(2), [this] { return gate.openStreams == 0; });
    }
    // Opens the gate for good once the condition holds (asked again
    // whenever the thread is free), from a thread of its own: a read held
    // there returns as a read of a disk would, once the reader has called
    // itself off. After a bound that only a broken reader reaches, the gate
    // opens anyway, so that the test ends and tells.
    template <class Condition> std::thread openWhen(Condition condition)
    {
        return std::thread(
            [this, condition]
            {
                const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
                while (!condition() && std::chrono::steady_clock::now() < bound)
                    std::this_thread::yield();
                openAll();
            });
    }
    // Lets that many more reads through.
    void letThrough(std::int64_t reads)
    {
        std::lock_guard<std::mutex> hold(gate.lock);
        gate.allowed += reads;
        gate.changed.notify_all();
    }
    // Lets every read through from now on.
    void openAll()
    {
        std::lock_guard<std::mutex> hold(gate.lock);
        gate.open = true;
        gate.changed.notify_all();
    }
    // Reads that passed the gate, and streams opened on the file.
    std::int64_t readsDone()
    {
        std::lock_guard<std::mutex> hold(gate.lock);
        return gate.passed;
    }
    std::int64_t streamsOpened()
    {
        std::lock_guard<std::mutex> hold(gate.lock);
        return gate.opened;
    }
    // Streams opened on the file and not closed, now.
    std::int64_t streamsOpen()
    {
        std::lock_guard<std::mutex> hold(gate.lock);
        return gate.openStreams;
    }

private:
    struct Gate
    {
        std::mutex lock;
        std::condition_variable changed;
        bool open = false;
        std::int64_t allowed = 0;
        std::int64_t waiting = 0;
        std::int64_t passed = 0;
        std::int64_t opened = 0;
        std::int64_t openStreams = 0;
        std::int64_t waitingUpTo = 0; // where the read at the gate ends
    };

    class Stream : public FStream
    {
    public:
        Stream(const std::shared_ptr<Gate>& shared, std::int64_t size)
            : shared(shared), gate(*shared), size(size)
        {
            std::lock_guard<std::mutex> hold(gate.lock);
            ++gate.opened;
            ++gate.openStreams;
        }
        ~Stream() override
        {
            std::lock_guard<std::mutex> hold(gate.lock);
            --gate.openStreams;
            gate.changed.notify_all();
        }
        CmObject* clone() const override { return nullptr; }
        std::int64_t readRaw(void* buffer, std::int64_t count) override
        {
            {
                std::unique_lock<std::mutex> hold(gate.lock);
                ++gate.waiting;
                gate.waitingUpTo = std::min(size, position + std::max<std::int64_t>(count, 0));
                gate.changed.notify_all();
                gate.changed.wait(hold, [this] { return gate.open || gate.allowed > 0; });
                --gate.waiting;
                if (!gate.open)
                    --gate.allowed;
                ++gate.passed;
            }
            const std::int64_t served = std::max<std::int64_t>(0, std::min(count, size - position));
            std::memset(buffer, kByte, static_cast<std::size_t>(served));
            position += served;
            return served;
        }
        std::int64_t writeRaw(const void*, std::int64_t) override { return 0; }
        std::int64_t seek(std::int64_t to, std::int32_t mode) override
        {
            const std::int64_t base = mode == 1 ? position : mode == 2 ? size : 0;
            if (base + to < 0)
                return -1;
            position = base + to;
            return position;
        }
        std::int64_t tell() override { return position; }
        using FStream::seek;
        using FStream::tell;

    private:
        const std::shared_ptr<Gate> shared;
        Gate& gate;
        const std::int64_t size;
        std::int64_t position = 0;
    };

    // Every path in it names the one file.
    class FileSystem : public FFileSystem
    {
    public:
        FileSystem(const std::shared_ptr<Gate>& shared, std::int64_t size) : shared(shared), size(size) {}
        CmObject* clone() const override { return nullptr; }
        FStream* openStream(FPath*, std::int32_t, std::int32_t*) override { return new Stream(shared, size); }
        bool exists(FPath*) override { return true; }
        std::int64_t getFileSize(FPath*) override { return size; }

    private:
        const std::shared_ptr<Gate> shared;
        const std::int64_t size;
    };

    static constexpr const char16_t* kIdText = u"51A7ED00000000000000000000000001";
    inline static const FUID kId{0x51A7ED00, 0, 0, 1};

    const std::shared_ptr<Gate> shared = std::make_shared<Gate>();
    Gate& gate = *shared;
    const std::int64_t fileSize;
    FileSystem* fileSystem;
    std::u16string path16;
    bool mounted = false;
};
