#pragma once

// The kernel-mode interfaces the driver calls, provided on this host by our
// own layer running in user space. Driver code includes this header (and the
// port-class header) rather than picking single files.

#include "platform/nt/bugcheck.h"
#include "platform/nt/dpc.h"
#include "platform/nt/interlocked.h"
#include "platform/nt/iodevice.h"
#include "platform/nt/irp.h"
#include "platform/nt/irql.h"
#include "platform/nt/ketime.h"
#include "platform/nt/ketimer.h"
#include "platform/nt/kevent.h"
#include "platform/nt/ntdef.h"
#include "platform/nt/ntstatus.h"
#include "platform/nt/pnp.h"
#include "platform/nt/pool.h"
#include "platform/nt/security.h"
#include "platform/nt/spinlock.h"
#include "platform/nt/usbdescriptor.h"
#include "platform/nt/usbdi.h"
