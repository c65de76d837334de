#pragma once

// Basic types of the kernel-mode interfaces: status values, interrupt request
// levels, counted strings, 64-bit time values, doubly linked lists and the
// run-time library's memory helpers. Sizes follow the Windows data model
// (LONG and ULONG are 32 bits); pointers are 64 bits here.

#include "platform/win32/wintypes.h"

#include <cstddef>
#include <cstring>

// Kernel interfaces were declared with a calling convention; on this host
// there is only one, so the marker expands to nothing.
#define NTAPI

using NTSTATUS = LONG;
using CSHORT = std::int16_t;
using CCHAR = char;
using UCHAR = std::uint8_t;
using PUCHAR = UCHAR*;
using PBYTE = BYTE*;
using PCHAR = char*;
using PVOID = void*;
using PULONG = ULONG*;
using PUSHORT = USHORT*;
using PLONG = LONG*;
using PULONGLONG = ULONGLONG*;
using PLONGLONG = LONGLONG*;
using PWSTR = WCHAR*;
using PCWSTR = const WCHAR*;
using PBOOLEAN = BOOLEAN*;
using PSIZE_T = SIZE_T*;

// Interrupt request level of the running code.
using KIRQL = UCHAR;
using PKIRQL = KIRQL*;

// Whether a request comes from kernel-mode code or from a user-mode caller.
using KPROCESSOR_MODE = CCHAR;
constexpr KPROCESSOR_MODE KernelMode = 0;
constexpr KPROCESSOR_MODE UserMode = 1;

// A counted 16-bit string; Length and MaximumLength are in bytes, the text
// need not be terminated.
struct UNICODE_STRING
{
    USHORT Length;
    USHORT MaximumLength;
    PWSTR Buffer;
};
using PUNICODE_STRING = UNICODE_STRING*;
using PCUNICODE_STRING = const UNICODE_STRING*;

// Doubly linked circular list threaded through the elements themselves.
struct LIST_ENTRY
{
    LIST_ENTRY* Flink;
    LIST_ENTRY* Blink;
};
using PLIST_ENTRY = LIST_ENTRY*;

// The address of the structure of the given type whose field holds address.
#define CONTAINING_RECORD(address, type, field)                                                              \
    (reinterpret_cast<type*>(reinterpret_cast<char*>(address) - offsetof(type, field)))

inline void InitializeListHead(PLIST_ENTRY head)
{
    head->Flink = head;
    head->Blink = head;
}

inline bool IsListEmpty(const LIST_ENTRY* head)
{
    return head->Flink == head;
}

// Unlinks entry; returns true when the list is empty afterwards.
inline bool RemoveEntryList(PLIST_ENTRY entry)
{
    PLIST_ENTRY next = entry->Flink;
    PLIST_ENTRY previous = entry->Blink;
    previous->Flink = next;
    next->Blink = previous;
    return next == previous;
}

inline PLIST_ENTRY RemoveHeadList(PLIST_ENTRY head)
{
    PLIST_ENTRY entry = head->Flink;
    RemoveEntryList(entry);
    return entry;
}

inline PLIST_ENTRY RemoveTailList(PLIST_ENTRY head)
{
    PLIST_ENTRY entry = head->Blink;
    RemoveEntryList(entry);
    return entry;
}

inline void InsertTailList(PLIST_ENTRY head, PLIST_ENTRY entry)
{
    PLIST_ENTRY last = head->Blink;
    entry->Flink = head;
    entry->Blink = last;
    last->Flink = entry;
    head->Blink = entry;
}

inline void InsertHeadList(PLIST_ENTRY head, PLIST_ENTRY entry)
{
    PLIST_ENTRY first = head->Flink;
    entry->Flink = first;
    entry->Blink = head;
    first->Blink = entry;
    head->Flink = entry;
}

// Memory helpers of the kernel's run-time library.
inline void RtlZeroMemory(void* destination, SIZE_T length)
{
    std::memset(destination, 0, length);
}

inline void RtlFillMemory(void* destination, SIZE_T length, UCHAR fill)
{
    std::memset(destination, fill, length);
}

inline void RtlCopyMemory(void* destination, const void* source, SIZE_T length)
{
    std::memcpy(destination, source, length);
}

inline void RtlMoveMemory(void* destination, const void* source, SIZE_T length)
{
    std::memmove(destination, source, length);
}

// Number of leading bytes that are equal.
SIZE_T RtlCompareMemory(const void* first, const void* second, SIZE_T length);

inline bool RtlEqualMemory(const void* first, const void* second, SIZE_T length)
{
    return std::memcmp(first, second, length) == 0;
}

// Points the string at a terminated text (or makes it empty for null); the
// text is not copied.
void RtlInitUnicodeString(PUNICODE_STRING destination, PCWSTR source);

// Formats into a buffer of size bytes, always terminated; a text that does
// not fit is cut and STATUS_BUFFER_OVERFLOW returned.
NTSTATUS RtlStringCbPrintfA(char* destination, SIZE_T size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Text for a kernel debugger; silent unless QF_DEBUG_OUTPUT is set, which
// sends it to the standard error stream. Returns STATUS_SUCCESS.
ULONG DbgPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
