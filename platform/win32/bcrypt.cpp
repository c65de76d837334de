/*
 * Fills a caller's buffer from the kernel's random source and reports the outcome as an NTSTATUS.
 */
#include "platform/win32/bcrypt.h"

#include <cerrno>
#include <sys/random.h>

namespace
{
constexpr NTSTATUS kSuccess = 0;
constexpr NTSTATUS kInvalidParameter = static_cast<NTSTATUS>(0xC000000Du);
constexpr NTSTATUS kUnsuccessful = static_cast<NTSTATUS>(0xC0000001u);
} // namespace

NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, BYTE* buffer, ULONG size, ULONG flags)
{
    if (algorithm || flags != BCRYPT_USE_SYSTEM_PREFERRED_RNG || (!buffer && size > 0))
        return kInvalidParameter;
    ULONG filled = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from filled. A size of 0 skips it and succeeds, even with a null buffer.
    while (filled < size)
    {
        const ssize_t got = getrandom(buffer + filled, size - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return kUnsuccessful;
        }
        filled += static_cast<ULONG>(got);
    }
    return kSuccess;
}
