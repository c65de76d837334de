/*
 * Reads, writes and positions an operating system file through a handle that the opener has set.
 * Failing system calls go through recordLastError into setError, where the first code wins.
 * setSize, isAtEnd and the write-through branch of getSize are built on tell and seek, so they
 * share the file pointer and the error state with reads and writes.
 */
#include "files/ffilestream.h"

#include "base/progressreporter.h"
#include "files/fileerror.h"
#include "files/fnfilesystem.h"
#include "files/fpath.h"

#include <algorithm>

MetaClass FFileStream::metaClassRecord("FFileStream", createObject<FFileStream>, nullptr,
                                       &FStream::metaClassRecord);

namespace
{
// The largest transfer of one system call.
constexpr std::int64_t kMaxTransfer = 0x40000000;
} // namespace

FFileStream::~FFileStream()
{
    close();
    if (path)
        path->release();
}

void FFileStream::close()
{
    if (closed)
        return;
    // Set before anything else, so that the destructor's call after an explicit close neither
    // closes the handle nor reports the change again.
    closed = true;
    if (isOpen())
        CloseHandle(handle);
    handle = nullptr;
    // Comes after CloseHandle, so the file is no longer held open by this stream when the change
    // is reported. The destructor releases path only after this call.
    if (isWriting())
        FNFileSystem::instance()->fileChanged(FNFileSystem::kWritten, path, nullptr);
}

void FFileStream::setError(std::int32_t code)
{
    if (code != 0 && lastError == 0)
        lastError = code;
}

void FFileStream::recordLastError()
{
    const DWORD error = GetLastError();
    // setError ignores 0, so a failed call that left no code is recorded as ERROR_GEN_FAILURE.
    setError(error != 0 ? static_cast<std::int32_t>(error) : static_cast<std::int32_t>(ERROR_GEN_FAILURE));
}

std::int32_t FFileStream::getError(bool raw) const
{
    return raw ? lastError : fileErrorFromSystem(lastError);
}

void FFileStream::getErrorText(String& text) const
{
    systemErrorText(lastError, text);
}

bool FFileStream::progressStep(std::int64_t size)
{
    if (!progress)
        return true;
    if (progress->isAborted())
        return false;
    progress->setPosition(static_cast<std::int32_t>(progress->getPosition() + size));
    return true;
}

std::int64_t FFileStream::readRaw(void* buffer, std::int64_t size)
{
    if (!progressStep(size))
        return -1;
    if (!isOpen() || size <= 0)
        return 0;
    std::int64_t done = 0;
    while (done < size)
    {
        // ReadFile takes a 32-bit count, so a large request is split: 0x60000000 bytes are read as
        // 0x40000000 and then 0x20000000.
        const DWORD chunk = static_cast<DWORD>(std::min(size - done, kMaxTransfer));
        DWORD read = 0;
        if (!ReadFile(handle, static_cast<char*>(buffer) + done, chunk, &read, nullptr))
        {
            recordLastError();
            return done + read;
        }
        done += read;
        // A successful but short read means the end of the file. With 100 bytes left and 300 asked
        // for, the loop stops here and the method returns 100.
        if (read < chunk)
            break;
    }
    return done;
}

std::int64_t FFileStream::writeRaw(const void* buffer, std::int64_t size)
{
    if (!progressStep(size))
        return -1;
    if (!isOpen())
    {
        // Unlike a read, a write without an open file records an error, so the loss of the bytes
        // shows in isValid too.
        if (size > 0)
            setError(static_cast<std::int32_t>(ERROR_INVALID_HANDLE));
        return 0;
    }
    std::int64_t done = 0;
    while (done < size)
    {
        const DWORD chunk = static_cast<DWORD>(std::min(size - done, kMaxTransfer));
        DWORD written = 0;
        if (!WriteFile(handle, static_cast<const char*>(buffer) + done, chunk, &written, nullptr))
        {
            recordLastError();
            return done + written;
        }
        done += written;
    }
    return done;
}

std::int64_t FFileStream::seek(std::int64_t position, std::int32_t seekMode)
{
    if (progress)
    {
        if (seekMode == 0)
            progress->setPosition(static_cast<std::int32_t>(position));
        else if (seekMode == 1)
            progress->setPosition(static_cast<std::int32_t>(progress->getPosition() + position));
    }
    LARGE_INTEGER distance{};
    distance.QuadPart = position;
    LARGE_INTEGER result{};
    // A mode other than 1 or 2 counts from the start of the file.
    const DWORD method = seekMode == 1 ? FILE_CURRENT : seekMode == 2 ? FILE_END : FILE_BEGIN;
    if (!isOpen() || !SetFilePointerEx(handle, distance, &result, method))
    {
        if (isOpen())
            recordLastError();
        return -1;
    }
    return result.QuadPart;
}

std::int64_t FFileStream::tell()
{
    LARGE_INTEGER none{};
    LARGE_INTEGER result{};
    // Moving by 0 from the current position reports the position without changing it.
    if (!isOpen() || !SetFilePointerEx(handle, none, &result, FILE_CURRENT))
    {
        if (isOpen())
            recordLastError();
        return -1;
    }
    return result.QuadPart;
}

void FFileStream::rewind()
{
    if (progress)
        progress->setPosition(0);
    LARGE_INTEGER start{};
    if (isOpen() && !SetFilePointerEx(handle, start, nullptr, FILE_BEGIN))
        recordLastError();
}

void FFileStream::flush()
{
    if (isWriting() && isOpen() && !FlushFileBuffers(handle))
        recordLastError();
}

std::int64_t FFileStream::getSize()
{
    if (!isOpen())
        return -1;
    // Here the size is the offset reached by seeking to the end. The old position is put back only
    // when tell could supply it, and a failed seek passes its -1 on as the result.
    if ((mode & kWriteThrough) && (mode & kWrite))
    {
        const std::int64_t position = tell();
        const std::int64_t end = seek(0, 2);
        if (position >= 0)
            seek(position, 0);
        return end;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size))
    {
        recordLastError();
        return -1;
    }
    return size.QuadPart;
}

bool FFileStream::setSize(std::int64_t position)
{
    // SetEndOfFile cuts at the file pointer, so the pointer goes to the new end first and back
    // afterwards. In a 100-byte file at position 80, setSize(40) leaves 40 bytes and the pointer
    // at 80, past the end.
    const std::int64_t current = tell();
    if (current < 0 || seek(position, 0) < 0)
        return false;
    bool cut = SetEndOfFile(handle) != FALSE;
    if (!cut)
        recordLastError();
    // The seek stands first in the condition so that the position is restored even when the cut
    // failed.
    return seek(current, 0) >= 0 && cut;
}

bool FFileStream::isAtEnd()
{
    const std::int64_t position = tell();
    const std::int64_t size = getSize();
    return position >= 0 && size >= 0 && position >= size;
}
