#pragma once

// Multimedia MIDI: the numbered MIDI input and output devices, short
// messages, system-exclusive buffers and their callbacks. The devices come
// from the providers of midiprovider.h.
//
// Threads: callbacks (CALLBACK_FUNCTION) and events (CALLBACK_EVENT) come on
// a thread of the open device, as on Windows: MIM_DATA and MIM_LONGDATA for
// buffers that filled on the provider's input thread, MOM_DONE on the
// device's output thread. The buffers that midiInStop, midiInReset and
// midiOutReset hand back, and MIM_OPEN/MOM_OPEN and MIM_CLOSE/MOM_CLOSE, come
// on the calling thread before the call returns; once those calls have
// returned no callback of a buffer handed back before is still running. A
// callback may add buffers, send messages and reset its own device; it must
// not close it, and whoever resets a device must not hold a lock that its
// callback takes.
//
// Buffers: a header is prepared before it is queued and must be unprepared
// before it is freed; unpreparing or closing while headers are queued fails
// with MIDIERR_STILLPLAYING. Received system exclusive fills the queued input
// buffers in turn: a buffer is handed back when it is full or holds the end
// of a message, so a long message is cut into several buffers; bytes that
// find no queued buffer are lost.

#include "platform/win32/winmm.h"

using HMIDIIN = struct HMIDIIN__*;
using HMIDIOUT = struct HMIDIOUT__*;
using LPHMIDIIN = HMIDIIN*;
using LPHMIDIOUT = HMIDIOUT*;
using MMVERSION = UINT;

// Results.
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_BADERRNUM = 9;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;
constexpr MMRESULT MIDIERR_NOMAP = 66;
constexpr MMRESULT MIDIERR_NOTREADY = 67;
constexpr MMRESULT MIDIERR_NODEVICE = 68;
constexpr MMRESULT MIDIERR_INVALIDSETUP = 69;

// Callback kinds of the open calls. Window and thread callbacks do not exist
// here (MMSYSERR_INVALFLAG).
constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;
constexpr DWORD CALLBACK_THREAD = 0x00020000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
constexpr DWORD CALLBACK_EVENT = 0x00050000;

// Callback messages.
constexpr UINT MIM_OPEN = 0x3C1;
constexpr UINT MIM_CLOSE = 0x3C2;
constexpr UINT MIM_DATA = 0x3C3;     // param1 the packed message, param2 ms since midiInStart
constexpr UINT MIM_LONGDATA = 0x3C4; // param1 the header, param2 ms since midiInStart
constexpr UINT MIM_ERROR = 0x3C5;
constexpr UINT MIM_LONGERROR = 0x3C6;
constexpr UINT MOM_OPEN = 0x3C7;
constexpr UINT MOM_CLOSE = 0x3C8;
constexpr UINT MOM_DONE = 0x3C9; // param1 the header

// The callback functions, by the kind of device they serve.
using MIDIINCALLBACK = void (*)(HMIDIIN device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                DWORD_PTR param2);
using MIDIOUTCALLBACK = void (*)(HMIDIOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                 DWORD_PTR param2);

// Header flags.
constexpr DWORD MHDR_DONE = 0x1;     // the system has handed the buffer back
constexpr DWORD MHDR_PREPARED = 0x2; // prepared, not yet unprepared
constexpr DWORD MHDR_INQUEUE = 0x4;  // held by the system

struct MIDIHDR
{
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    MIDIHDR* lpNext;
    DWORD_PTR reserved;
    DWORD dwOffset;
    DWORD_PTR dwReserved[8];
};
using LPMIDIHDR = MIDIHDR*;

constexpr DWORD MAXPNAMELEN = 32;
constexpr WORD MOD_MIDIPORT = 1;

struct MIDIOUTCAPSW
{
    WORD wMid;
    WORD wPid;
    MMVERSION vDriverVersion;
    WCHAR szPname[MAXPNAMELEN];
    WORD wTechnology;
    WORD wVoices;
    WORD wNotes;
    WORD wChannelMask;
    DWORD dwSupport;
};

struct MIDIINCAPSW
{
    WORD wMid;
    WORD wPid;
    MMVERSION vDriverVersion;
    WCHAR szPname[MAXPNAMELEN];
    DWORD dwSupport;
};

constexpr UINT MAXERRORLENGTH = 256;

// Device numbers run from 0 to the count - 1 over the devices of all
// providers. Capabilities fill at most size bytes; the name is cut to 31
// characters.
UINT midiOutGetNumDevs();
UINT midiInGetNumDevs();
MMRESULT midiOutGetDevCapsW(UINT_PTR deviceId, MIDIOUTCAPSW* caps, UINT size);
MMRESULT midiInGetDevCapsW(UINT_PTR deviceId, MIDIINCAPSW* caps, UINT size);

// Opening: a device is open at most once at a time (MMSYSERR_ALLOCATED).
// callback is a MIDIINCALLBACK/MIDIOUTCALLBACK or an event handle as flags say.
MMRESULT midiOutOpen(LPHMIDIOUT handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT midiOutClose(HMIDIOUT handle);
MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message);
MMRESULT midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size);
MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size);
// Queues a prepared buffer of at most 65,536 bytes of system exclusive; it
// comes back with MHDR_DONE and MOM_DONE once sent.
MMRESULT midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT size);
// Hands back every queued buffer and turns off all notes on all channels
// (All Notes Off, controller 123, on each channel).
MMRESULT midiOutReset(HMIDIOUT handle);

MMRESULT midiInOpen(LPHMIDIIN handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT midiInClose(HMIDIIN handle);
MMRESULT midiInPrepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size);
MMRESULT midiInUnprepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size);
MMRESULT midiInAddBuffer(HMIDIIN handle, LPMIDIHDR header, UINT size);
// Input reaches the callback only between midiInStart and midiInStop or
// midiInReset; time stamps count from midiInStart.
MMRESULT midiInStart(HMIDIIN handle);
// Stops input; a buffer that holds part of a message is handed back, empty
// buffers stay queued.
MMRESULT midiInStop(HMIDIIN handle);
// Stops input and hands back every queued buffer.
MMRESULT midiInReset(HMIDIIN handle);

// The text for a result, cut to fit count characters with its terminating
// zero. MMSYSERR_BADERRNUM for a code without a text.
MMRESULT midiOutGetErrorTextW(MMRESULT error, LPWSTR text, UINT count);
MMRESULT midiInGetErrorTextW(MMRESULT error, LPWSTR text, UINT count);
