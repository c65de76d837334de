#pragma once

// FFileStream: the stream over an open file of the operating system. The
// native file system creates it, opens the file and fills in path, handle
// and sector size (FNFileSystem::openFile and openStream), and closes it in
// closeStream; everyone else gets file streams from there.
//
// The stream keeps the first error that occurred (until clearError): every
// failing call records the system's error code, and the failing operation
// answers a short count, -1 (seek) or false. A stream with a recorded error
// reports itself invalid (isValid), so an archive writing through it fails.
// With a progress reporter, reads and writes first ask it whether the user
// cancelled (then -1, the file untouched) and advance its position by the
// bytes asked for.
//
// Closing a stream that wrote tells the native file system (kind 1).
//
// One thread uses a stream at a time.

#include "base/fstream.h"

#include <cstdint>

class FPath;

class FFileStream : public FStream
{
public:
    DECLARE_CMOBJECT_CLASS(FFileStream, FStream)

    // Open-mode bits.
    static constexpr std::int32_t kRead = 0x1;
    static constexpr std::int32_t kWrite = 0x2;
    static constexpr std::int32_t kShareRead = 0x4;
    static constexpr std::int32_t kShareWrite = 0x8;
    // When the file cannot be opened for writing, make it writable and try
    // once more.
    static constexpr std::int32_t kMakeWritable = 0x10;
    // With write access: write through; reading only: unbuffered reads in
    // whole sectors.
    static constexpr std::int32_t kWriteThrough = 0x20;
    static constexpr std::int32_t kSequential = 0x40;

    explicit FFileStream(std::int32_t mode = 0) : mode(mode) {}
    FFileStream(const FFileStream&) = delete;
    FFileStream& operator=(const FFileStream&) = delete;
    // Closes the file and releases the path.
    ~FFileStream() override;

    // Streams over a file are not copied: a copy would close the file twice.
    CmObject* clone() const override { return nullptr; }

    [[nodiscard]] std::int64_t readRaw(void* buffer, std::int64_t size) override;
    [[nodiscard]] std::int64_t writeRaw(const void* buffer, std::int64_t size) override;
    std::int64_t seek(std::int64_t position, std::int32_t mode) override;
    std::int64_t tell() override;
    using FStream::seek;
    using FStream::tell;
    void rewind() override;
    // Writes the system's buffers of the file to the disk (writing streams).
    void flush() override;
    // An open file without a recorded error.
    bool isValid() override { return isOpen() && lastError == 0; }
    void setProgress(ProgressReporter* reporter) override { progress = reporter; }

    // Closes the file (once) and, for a writing stream, tells the native file
    // system. The destructor closes too.
    void close();

    // The file's size; -1 when it cannot be had.
    std::int64_t getSize();
    // Makes the file end at position (cutting or extending it) and keeps the
    // current position; false when that failed.
    [[nodiscard]] bool setSize(std::int64_t position);
    bool isAtEnd();
    bool isOpen() const { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

    // Filled in by the opener.
    HANDLE getHandle() const { return handle; }
    void setHandle(HANDLE file) { handle = file; }
    FPath* getPath() const { return path; }
    // Takes over a reference the opener counted.
    void setPath(FPath* newPath) { path = newPath; }
    std::int32_t getSectorSize() const { return sectorSize; }
    void setSectorSize(std::int32_t size) { sectorSize = size; }
    std::int32_t getMode() const { return mode; }
    // Mode bit 0x2 or 0x8.
    bool isWriting() const { return (mode & (kWrite | kShareWrite)) != 0; }

    bool hasError() const { return lastError != 0; }
    void clearError() { lastError = 0; }
    // Records a code other than 0 unless one is recorded already.
    void setError(std::int32_t code);
    // raw: the system's code; else the file error code (fileErrorFromSystem).
    std::int32_t getError(bool raw) const;
    void getErrorText(String& text) const;

private:
    // False when the user cancelled; else advances the reporter.
    bool progressStep(std::int64_t size);
    void recordLastError();

    FPath* path = nullptr;
    std::int32_t mode;
    std::int32_t lastError = 0;
    std::int32_t sectorSize = 0;
    HANDLE handle = nullptr;
    ProgressReporter* progress = nullptr;
    bool closed = false;
};
