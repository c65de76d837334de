/*
 * Wraps one Win32 event, which the object creates unsignalled and closes again on destruction.
 */
#include "base/fsyncevent.h"

FSyncEvent::FSyncEvent(const char* name) : event(CreateEventA(nullptr, FALSE, FALSE, name)) {}

FSyncEvent::~FSyncEvent()
{
    if (event)
        CloseHandle(event);
}

void FSyncEvent::signal()
{
    SetEvent(event);
}

void FSyncEvent::pulse()
{
    PulseEvent(event);
}

void FSyncEvent::reset()
{
    ResetEvent(event);
}

void FSyncEvent::wait()
{
    WaitForSingleObject(event, INFINITE);
}

bool FSyncEvent::waitTimeout(std::int32_t milliseconds)
{
    // A value of -1 converts to INFINITE, so such a wait never times out.
    return WaitForSingleObject(event, static_cast<DWORD>(milliseconds)) != WAIT_TIMEOUT;
}
