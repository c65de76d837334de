#pragma once

// Dispatcher objects: kernel events (and timers, see ketimer.h) that a thread
// can wait for. A notification event stays signalled until it is reset and
// releases every waiter; a synchronization event releases one waiter and
// resets itself. Waiting with a time-out other than zero is allowed only
// below dispatch level.

#include "platform/nt/ntstatus.h"

enum EVENT_TYPE
{
    NotificationEvent = 0,
    SynchronizationEvent = 1,
};

enum KWAIT_REASON
{
    Executive = 0,
    UserRequest = 6,
};

// Common head of every object a thread can wait for. Type is one of the
// DispatcherObject* values below; SignalState is above 0 while signalled.
struct DISPATCHER_HEADER
{
    UCHAR Type;
    LONG SignalState;
};

constexpr UCHAR DispatcherObjectNotificationEvent = 0;
constexpr UCHAR DispatcherObjectSynchronizationEvent = 1;
constexpr UCHAR DispatcherObjectNotificationTimer = 8;
constexpr UCHAR DispatcherObjectSynchronizationTimer = 9;

struct KEVENT
{
    DISPATCHER_HEADER Header;
};
using PKEVENT = KEVENT*;
using PRKEVENT = KEVENT*;

void KeInitializeEvent(PRKEVENT event, EVENT_TYPE type, BOOLEAN state);
// Signals the event; returns the previous state (wait is not used here).
LONG KeSetEvent(PRKEVENT event, LONG increment, BOOLEAN wait);
// Resets the event; returns the previous state.
LONG KeResetEvent(PRKEVENT event);
void KeClearEvent(PRKEVENT event);
LONG KeReadStateEvent(PRKEVENT event);

// Waits for an event or a timer. timeout null waits without limit, a zero
// time-out only tests. Returns STATUS_SUCCESS when the object was signalled
// or STATUS_TIMEOUT.
NTSTATUS KeWaitForSingleObject(PVOID object, KWAIT_REASON waitReason, KPROCESSOR_MODE waitMode,
                               BOOLEAN alertable, PLARGE_INTEGER timeout);

// Priority boosts passed to KeSetEvent and IoCompleteRequest; not used here.
constexpr LONG IO_NO_INCREMENT = 0;
constexpr LONG EVENT_INCREMENT = 1;
constexpr LONG IO_SOUND_INCREMENT = 8;

namespace nt
{
// Signal state changes of other dispatcher objects (the timers).
void signalDispatcherObject(DISPATCHER_HEADER* header);
void resetDispatcherObject(DISPATCHER_HEADER* header);
LONG readDispatcherObject(DISPATCHER_HEADER* header);
} // namespace nt
