#pragma once

// PQuellbridgeFirmwareReader: reads one firmware file (PQuellbridgeFirmware)
// on a thread of its own, so that the window that asked for it keeps
// answering however long the file takes: a raw image of a gigabyte is read
// and summed, a chunk file of millions of small chunks is walked. The
// window shows meanwhile that the file is being read, and takes the
// firmware when the reader tells it that the reading has ended.
//
// A reading that is no longer wanted (another file was chosen) is called
// off with cancel: it stops at its next block (at most
// PQuellbridgeFirmware::kReadBlockSize bytes) and its end is told as
// usual, without a firmware. stop calls it off and waits for the thread,
// as closing the window does; a thread that does not end within
// FThread::kStopGraceMs (a read the system does not return from) is left
// running, holding the reader and its thread object, and is reported.
//
// Threads: made, started, asked, called off and released on the main
// thread. The reading thread touches only the path and the firmware it
// makes, and posts its end ("FirmwareRead") to the reader. At idle on the
// main thread the reader waits for the thread's end (it has no more to do)
// and tells its dependents (changed): from then on the firmware is the main
// thread's. While it runs the thread holds a reference to the reader, let
// go on the main thread, so the reader outlives it.

#include "base/cmobject.h"
#include "base/flock.h"
#include "files/fnpath.h"
#include "uploader/pquellbridgefirmware.h"

#include <atomic>
#include <cstdint>

class FMessage;

class PQuellbridgeFirmwareReader : public CmObject, private PQuellbridgeFirmware::ReadControl
{
public:
    DECLARE_CLASS_NAMES(PQuellbridgeFirmwareReader, CmObject)

    explicit PQuellbridgeFirmwareReader(const FNPath& path);
    PQuellbridgeFirmwareReader(const PQuellbridgeFirmwareReader&) = delete;
    PQuellbridgeFirmwareReader& operator=(const PQuellbridgeFirmwareReader&) = delete;
    ~PQuellbridgeFirmwareReader() override;
    // One reading of one file: it is not copied.
    CmObject* clone() const override { return nullptr; }

    // Starts the reading thread. False when the system gives no thread:
    // nothing is read then, and no end is told.
    [[nodiscard]] bool start();
    // Calls the reading off; its end is still told, without a firmware.
    void cancel();
    // Calls the reading off and waits for the thread; no end is told after
    // it. True when the thread ended (or never ran); false when it is left
    // running, holding the reader.
    [[nodiscard]] bool stop();
    bool isCancelled() const { return cancelled.load(); }
    // True once the end was told.
    bool isDone() const { return done; }
    // Once done: the firmware read (valid or refused, see its flags and
    // fault), owned by the reader; null when the reading was called off.
    PQuellbridgeFirmware* getFirmware() const { return done && !cancelled.load() ? firmware : nullptr; }
    const FNPath& getPath() const { return path; }

    // "FirmwareRead": the thread's end, on the main thread.
    std::int32_t receiveMessage(FMessage* message) override;

private:
    class ReadThread;

    // Reading thread.
    void readOnThread();
    bool keepReading() override { return !cancelled.load(); }
    // Main thread: the thread has ended; its object and its reference go.
    void letThreadGo();

    const FNPath path;
    ReadThread* thread = nullptr;
    // Written by the thread, read on the main thread after the thread ended.
    PQuellbridgeFirmware* firmware = nullptr;
    std::atomic<bool> cancelled{false};
    // Holds abandoned and the thread's post of its end together, so that
    // nothing is posted once stop has cancelled the posted end.
    FLock postLock;
    bool abandoned = false; // under postLock
    bool done = false;      // main thread
};
